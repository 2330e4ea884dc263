'use strict';
// The words of a text as the collection index splits them (SQLite's
// unicode61 tokenizer with remove_diacritics 2): runs of letters, digits and
// marks, each character in lower case on its own (a final sigma too), and a
// Latin letter without its accents; other scripts keep theirs, as the index
// does. A search's word matches the start of a word, so that the page and
// `vellmora find` find the same objects.
function searchWords(text) {
  const words = text.match(/[\p{L}\p{N}\p{M}\p{Co}]+/gu) || [];
  return words.map((word) => Array.from(word, (c) => c.toLowerCase()).join('')
    .normalize('NFD').replace(/(\p{Script=Latin})\p{M}+/gu, '$1').normalize('NFC'));
}

// Whether every word of a search begins a word of `words`. A search of
// characters but no words (a lone "-") matches nothing, as in the index.
function matchesSearch(words, search) {
  if (search.trim() === '') return true;
  const wanted = searchWords(search);
  return wanted.length > 0 && wanted.every((w) => words.some((word) => word.startsWith(w)));
}

// The cards of the catalogue, made the same in the page that `vellmora
// catalogue` writes and in the web app of `vellmora serve`. Every text goes
// into the page as a text node (textContent), none is read as markup; a
// picture's address comes from `pictureAddress(object.thumbnail)` (a data
// address in the page, the server's /pictures/ in the app).
function catalogueCards(pictureAddress) {
  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function thumbnail(object) {
    const box = element('div', 'thumb');
    if (object.thumbnail === null) {
      box.append(element('span', 'no-thumb'));
      box.title = 'No thumbnail';
    } else {
      const img = element('img');
      // Pictures far below the view are decoded only when scrolled near.
      img.loading = 'lazy';
      img.decoding = 'async';
      img.src = pictureAddress(object.thumbnail);
      img.alt = '';
      box.append(img);
    }
    return box;
  }

  function facts(object) {
    const list = element('dl', 'facts');
    const rows = [['Price', String(object.price)], ['Room', object.room],
      ['Type', object.type], ['ID', String(object.id)]];
    for (const [label, value] of rows) {
      list.append(element('dt', '', label), element('dd', '', value));
    }
    return list;
  }

  function card(object) {
    const node = element('article', 'card');
    const heading = element('div', 'heading');
    heading.append(element('h2', 'name', object.name),
      element('p', 'catalog-name', object.catalog_name), facts(object));
    node.append(thumbnail(object), heading, element('p', 'desc', object.catalog_desc),
      element('p', 'file', object.file + ' #' + object.index));
    return node;
  }

  return {element, card};
}
