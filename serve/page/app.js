// The web app: the catalogue's cards fetched from the server a page at a
// time as the list scrolls, the search run by the server as the user types
// (a new request aborts the one it replaces), the filters and orders, the
// zoomed picture, the duplicates, the files not shown and the progress of
// the index run. Every text from the server becomes a text node.
(function () {
  const search = document.getElementById('search');
  const roomFilter = document.getElementById('room');
  const typeFilter = document.getElementById('type');
  const sortOrder = document.getElementById('sort');
  const count = document.getElementById('count');
  const progress = document.getElementById('progress');
  const main = document.getElementById('cards');
  const duplicatesButton = document.getElementById('show-duplicates');
  const duplicates = document.getElementById('duplicates');
  const rejectedButton = document.getElementById('show-rejected');
  const rejectedFiles = document.getElementById('rejected-files');
  const zoom = document.getElementById('zoom');
  const zoomPicture = document.getElementById('zoom-picture');

  const pictureAddress = (hash) => '/pictures/' + hash + '.png';
  const {element, card} = catalogueCards(pictureAddress);

  async function getJson(address, signal) {
    const response = await fetch(address, {signal: signal, credentials: 'same-origin'});
    if (!response.ok) throw new Error('status ' + response.status);
    return response.json();
  }

  // The list: the cards of the current query, PAGE at a time.
  const PAGE = 60;
  let request = null;  // the AbortController of the request in flight
  let loaded = 0;  // the matches read: shown, or left out for their files
  let leftOut = 0;  // the matches whose files changed since the last index
  let total = 0;
  const end = element('div', 'list-end');
  main.after(end);
  const nearEnd = new IntersectionObserver((seen) => {
    if (seen.some((entry) => entry.isIntersecting)) loadMore();
  }, {rootMargin: '0px 0px 1500px 0px'});

  function queryAt(offset) {
    const query = new URLSearchParams({sort: sortOrder.value, offset: String(offset),
      limit: String(PAGE)});
    if (search.value.trim()) query.set('q', search.value);
    if (roomFilter.value) query.set('room', roomFilter.value);
    if (typeFilter.value) query.set('type', typeFilter.value);
    return '/api/objects?' + query;
  }

  async function load(fresh) {
    if (fresh && request) request.abort();
    // A hidden list asks for nothing: its end shows while the duplicates do.
    if (!fresh && (request || loaded >= total || main.hidden)) return;
    const mine = new AbortController();
    request = mine;
    nearEnd.unobserve(end);
    try {
      const page = await getJson(queryAt(fresh ? 0 : loaded), mine.signal);
      if (fresh) {
        main.replaceChildren();
        loaded = 0;
        leftOut = 0;
      }
      const cards = document.createDocumentFragment();
      for (const object of page.objects) cards.append(card(object));
      main.append(cards);
      loaded += page.objects.length + page.left_out;
      leftOut += page.left_out;
      total = page.total;
      count.textContent = (loaded - leftOut) + ' of ' + total + ' objects shown' +
        (leftOut ? '; ' + plural(leftOut, 'object', 'objects') +
          ' left out: their files changed since the last index' : '');
    } catch (error) {
      if (error.name === 'AbortError') return;
      count.textContent = 'The index cannot be read now';
    } finally {
      if (request === mine) request = null;
    }
    // Watched afresh, the end reports again whether it is still near the
    // view, so that a tall window fills up page after page.
    if (loaded < total) nearEnd.observe(end);
  }
  const reload = () => load(true);

  // With words typed, the sort offers the best matches first, and takes it
  // until another order is chosen; without, that order is the name's.
  const bestMatch = sortOrder.querySelector('option[value="match"]');
  let sortChosen = false;
  function offerBestMatch() {
    const words = search.value.trim() !== '';
    bestMatch.hidden = !words;
    bestMatch.disabled = !words;
    if (!words && sortOrder.value === 'match') sortOrder.value = 'name';
    if (words && !sortChosen) sortOrder.value = 'match';
  }
  const loadMore = () => load(false);

  async function fillFilters() {
    const filters = await getJson('/api/filters');
    for (const [select, names] of [[roomFilter, filters.rooms], [typeFilter, filters.types]]) {
      for (const name of names) {
        const option = element('option', '', name);
        option.value = name;
        select.append(option);
      }
    }
  }

  function pathList(paths) {
    const list = element('ul');
    for (const path of paths) list.append(element('li', 'file', path));
    return list;
  }

  // A size as people read it: 512 bytes, 12.5 KB, 3.4 MB.
  function sizeText(bytes) {
    if (bytes < 1024) return bytes + (bytes === 1 ? ' byte' : ' bytes');
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1) + ' KB';
    return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
  }

  const plural = (n, one, many) => n + ' ' + (n === 1 ? one : many);

  async function showDuplicates() {
    const found = await getJson('/api/duplicates');
    const files = document.getElementById('same-files');
    const objects = document.getElementById('same-objects');
    files.replaceChildren();
    objects.replaceChildren();
    let freed = 0;
    for (const group of found.files) {
      freed += group.bytes_freed;
      const item = element('li', '', group.paths.length + ' copies of ' + sizeText(group.size) +
        ' (' + sizeText(group.bytes_freed) + ' freed by keeping one)');
      item.append(pathList(group.paths));
      files.append(item);
    }
    for (const group of found.objects) {
      const item = element('li', 'same-object');
      const picture = element('img');
      picture.src = pictureAddress(group.thumbnail);
      picture.alt = '';
      item.append(picture, element('span', 'name', group.name), pathList(group.paths));
      objects.append(item);
    }
    if (!found.files.length) files.append(element('li', '', 'None'));
    if (!found.objects.length) objects.append(element('li', '', 'None'));
    document.getElementById('duplicates-summary').textContent =
      plural(found.files.length, 'set', 'sets') + ' of files with the same bytes, ' +
      sizeText(freed) + ' freed by keeping one of each; ' +
      plural(found.objects.length, 'object', 'objects') + ' held by files that differ.';
  }

  async function toggleDuplicates() {
    const showing = duplicates.hidden;
    if (showing) await showDuplicates();
    duplicates.hidden = !showing;
    main.hidden = showing;
    duplicatesButton.setAttribute('aria-pressed', String(showing));
    // Back on the list, its end is watched afresh for the next page.
    nearEnd.unobserve(end);
    if (!showing && loaded < total) nearEnd.observe(end);
  }

  // The files not shown: their count in the header, which opens their list.
  async function listRejected() {
    const found = await getJson('/api/files?rejected=1');
    const list = document.getElementById('rejected');
    list.replaceChildren();
    for (const file of found.files) {
      const item = element('li');
      item.append(element('code', '', file.file), ' \u2014 ', element('span', 'reason', file.reason));
      list.append(item);
    }
    rejectedButton.textContent = plural(found.total, 'file', 'files') + ' not shown';
    rejectedButton.hidden = found.total === 0;
    if (found.total === 0) rejectedFiles.hidden = true;
  }

  function toggleRejected() {
    rejectedFiles.hidden = !rejectedFiles.hidden;
    rejectedButton.setAttribute('aria-expanded', String(!rejectedFiles.hidden));
  }

  // While the index is brought up to date the progress shows; when a run
  // ends, the results are asked for again.
  let runsEnded = null;
  async function watchProgress() {
    try {
      const state = await getJson('/api/progress');
      if (state.running) {
        progress.textContent = 'Indexing: ' + state.done + ' of ' + state.total + ' files';
      } else if (state.failed) {
        progress.textContent = 'The index could not be brought up to date';
      } else {
        progress.textContent = state.rejected ?
          'Indexed; ' + plural(state.rejected, 'file', 'files') + ' not read' : '';
      }
      if (runsEnded !== null && state.runs_ended !== runsEnded) {
        reload();
        listRejected();
      }
      runsEnded = state.runs_ended;
      if (state.running) setTimeout(watchProgress, 1000);
    } catch (error) {
      progress.textContent = '';
    }
  }

  main.addEventListener('click', (event) => {
    const picture = event.target.closest('.thumb img');
    if (!picture) return;
    zoomPicture.src = picture.src;
    zoom.showModal();
  });
  zoom.addEventListener('click', () => zoom.close());

  search.addEventListener('input', () => {
    offerBestMatch();
    reload();
  });
  roomFilter.addEventListener('change', reload);
  typeFilter.addEventListener('change', reload);
  sortOrder.addEventListener('change', () => {
    sortChosen = true;
    reload();
  });
  duplicatesButton.addEventListener('click', toggleDuplicates);
  rejectedButton.addEventListener('click', toggleRejected);
  fillFilters().catch(() => {});
  offerBestMatch();
  reload();
  listRejected().catch(() => {});
  watchProgress();
})();
