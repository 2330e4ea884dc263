// Builds the catalogue's cards from the page's JSON block, and filters and
// sorts them. Every text from the data goes into the page as a text node
// (textContent) or as a picture's data address; none is read as markup.
(function () {
  const data = JSON.parse(document.getElementById('catalogue-data').textContent);
  const search = document.getElementById('search');
  const roomFilter = document.getElementById('room');
  const typeFilter = document.getElementById('type');
  const sortOrder = document.getElementById('sort');
  const count = document.getElementById('count');
  const main = document.getElementById('cards');

  // Each picture is decoded from the data once and shared by its objects.
  const pictures = data.pictures.map((png) => 'data:image/png;base64,' + png);
  const {element, card} = catalogueCards((picture) => pictures[picture]);

  // A card is made the first time it is shown, and kept for the next time.
  const entries = data.objects.map((object) => ({
    object: object,
    node: null,
    words: searchWords([object.name, object.catalog_name, object.catalog_desc, object.file]
      .join('\n')),
  }));
  function nodeOf(entry) {
    if (!entry.node) entry.node = card(entry.object);
    return entry.node;
  }

  function fillOptions(select, key) {
    const names = new Set();
    for (const entry of entries) for (const name of entry.object[key]) names.add(name);
    for (const name of [...names].sort()) {
      const option = element('option', '', name);
      option.value = name;
      select.append(option);
    }
  }
  fillOptions(roomFilter, 'rooms');
  fillOptions(typeFilter, 'types');

  const collator = new Intl.Collator(undefined, {numeric: true, sensitivity: 'base'});
  const byFile = (a, b) => collator.compare(a.object.file, b.object.file) ||
    a.object.index - b.object.index;
  const orders = {
    name: (a, b) => collator.compare(a.object.name, b.object.name) || byFile(a, b),
    price: (a, b) => a.object.price - b.object.price || byFile(a, b),
    file: byFile,
  };

  // The cards are shown a batch at a time: the first batch at once, the
  // next whenever the end of the list comes near the view. A page of tens
  // of thousands of objects then opens, filters and sorts as fast as a small
  // one, since only the cards a user scrolls to are ever made and laid out.
  const BATCH = 120;
  let sorted = entries;
  let matches = [];
  let shownCards = 0;
  const end = element('div', 'list-end');
  main.after(end);
  const nearEnd = new IntersectionObserver((seen) => {
    if (seen.some((entry) => entry.isIntersecting)) showMore();
  }, {rootMargin: '0px 0px 1500px 0px'});

  function showMore() {
    const last = Math.min(matches.length, shownCards + BATCH);
    const cards = document.createDocumentFragment();
    for (let i = shownCards; i < last; i++) cards.append(nodeOf(matches[i]));
    main.append(cards);
    shownCards = last;
    // Watched afresh, the end reports again whether it is still near the
    // view, so that a tall window fills up batch after batch.
    nearEnd.unobserve(end);
    if (shownCards < matches.length) nearEnd.observe(end);
  }

  function sort() {
    sorted = entries.slice().sort(orders[sortOrder.value] || byFile);
    filter();
  }

  function filter() {
    const room = roomFilter.value;
    const type = typeFilter.value;
    matches = sorted.filter((entry) => matchesSearch(entry.words, search.value) &&
      (!room || entry.object.rooms.includes(room)) &&
      (!type || entry.object.types.includes(type)));
    main.replaceChildren();
    shownCards = 0;
    showMore();
    count.textContent = matches.length + ' of ' + entries.length + ' objects shown';
  }

  function listRejected() {
    const list = document.getElementById('rejected');
    for (const file of data.rejected) {
      const item = element('li');
      item.append(element('code', '', file.file), ' \u2014 ', element('span', 'reason', file.reason));
      list.append(item);
    }
    document.getElementById('rejected-files').hidden = data.rejected.length === 0;
  }

  search.addEventListener('input', filter);
  roomFilter.addEventListener('change', filter);
  typeFilter.addEventListener('change', filter);
  sortOrder.addEventListener('change', sort);
  sort();
  listRejected();
})();
