// Opens a catalogue page of the project's fixtures in the system's Chromium,
// headless, and checks what a user sees and that nothing from the object
// files runs or reaches the network.
//
//   node catalogue_test.mjs TOOL FIXTURE_MAKER WORK_FOLDER
//
// The fixtures are written by make_catalogue_fixtures.cpp; the screenshot is
// left in WORK_FOLDER/catalogue.png.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {chromium} from 'playwright-core';

const [tool, makeFixtures, work] = process.argv.slice(2);
// Texts and their words as the index splits them, shared with the index's tests.
const SEARCH_WORDS = new URL('../support/search_words.json', import.meta.url);
if (!work) {
  console.error('usage: node catalogue_test.mjs TOOL FIXTURE_MAKER WORK_FOLDER');
  process.exit(2);
}

// Flags that keep Chromium from reaching out on its own (updates, sync,
// safe browsing), which a closed network refuses.
const CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];

const HOSTILE_NAMES = [
  '<img src=x onerror=alert(1)>',
  '</script><script>document.title=\'pwned\'</script>',
  '<img src=x onerror="document.title=\'pwned\'">',
  // Ends a script block as "</script>" does, though no ">" follows.
  '</script x',
];

// The names of the objects that `vellmora find` gives for `search` in an
// index of the page's files.
function indexFinds(search) {
  const db = path.join(work, 'index.sqlite');
  if (!fs.existsSync(db)) spawnSync(tool, ['index', path.join(work, 'objects'), '--db', db]);
  const run = spawnSync(tool, ['find', '--db', db, '--format', 'ndjson', '--', search],
    {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.split('\n').filter(Boolean).map((line) => JSON.parse(line).name);
}

function makePage() {
  fs.rmSync(work, {recursive: true, force: true});
  const objects = path.join(work, 'objects');
  execFileSync(makeFixtures, [objects]);
  const page = path.join(work, 'catalogue.html');
  const run = spawnSync(tool, ['catalogue', objects, '--out', page], {encoding: 'utf8'});
  // One fixture is not an object file: listed at the end, and exit status 1.
  assert.equal(run.status, 1, run.stderr);
  return page;
}

// A page of 600 objects, "Item 000" to "Item 599": more than it shows at once.
function makeLargePage() {
  const objects = path.join(work, 'many');
  execFileSync(makeFixtures, ['--many', objects]);
  const page = path.join(work, 'many.html');
  const run = spawnSync(tool, ['catalogue', objects, '--out', page], {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return page;
}

const cardNames = (page) => page.$$eval('.card h2', (nodes) => nodes.map((n) => n.textContent));

// The large page shows its first cards, the rest as the end of the list comes
// into view; the search covers every object, shown yet or not.
async function checkLargePage(page) {
  await page.goto(pathToFileURL(makeLargePage()).href);
  assert.equal(await page.textContent('#count'), '600 of 600 objects shown');
  const first = await cardNames(page);
  assert.ok(first.length > 0 && first.length < 600, `${first.length} cards at first`);
  assert.deepEqual(first, first.slice().sort());
  assert.equal(first[0], 'Item 000');

  // Scrolling to the end again and again brings every card, each once, in order.
  let shown = first.length;
  for (let round = 0; shown < 600 && round < 50; round++) {
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await page.waitForFunction((before) => document.querySelectorAll('.card').length > before,
      shown, {timeout: 5000});
    shown = await page.locator('.card').count();
  }
  const all = await cardNames(page);
  const expected = Array.from({length: 600}, (_, i) => 'Item ' + String(i).padStart(3, '0'));
  assert.deepEqual(all, expected);

  // A search finds the last object at once, and clearing it starts the list
  // from the top again.
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.fill('#search', 'item 599');
  assert.deepEqual(await cardNames(page), ['Item 599']);
  assert.equal(await page.textContent('#count'), '1 of 600 objects shown');
  await page.fill('#search', '');
  assert.equal((await cardNames(page))[0], 'Item 000');
  assert.equal(await page.textContent('#count'), '600 of 600 objects shown');
}

async function main() {
  const file = makePage();
  const browser = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    args: CHROMIUM_FLAGS,
    viewport: {width: 1200, height: 900},
  });
  try {
    const page = browser.pages()[0] ?? await browser.newPage();
    const requests = [];
    const dialogs = [];
    const errors = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });

    const url = pathToFileURL(file).href;
    await page.goto(url);
    const names = () => page.$$eval('.card:not([hidden]) h2', (nodes) => nodes.map((n) => n.textContent));

    // Every object of the files that load; sorted by name.
    assert.equal(await page.locator('.card').count(), 9);
    assert.equal(await page.textContent('#count'), '9 of 9 objects shown');

    // Typing filters as you type: names, catalogue names, descriptions, files.
    await page.locator('#search').pressSequentially('wick');
    assert.deepEqual(await names(), ['Chair - Wicker']);
    assert.equal(await page.textContent('#count'), '1 of 9 objects shown');
    await page.fill('#search', 'admired');  // in the oak table's description only
    assert.deepEqual(await names(), ['Table - Oak']);
    await page.fill('#search', 'hostile');  // the file name
    assert.equal((await names()).length, HOSTILE_NAMES.length);
    // Words are matched as the index matches them: accents and letter case
    // folded, each word of the search the start of a word. The page finds
    // what `vellmora find` finds in an index of the same files.
    for (const search of ['cafe', 'CAFÉ', 'café seats', 'afe', 'icker', 'chair-wicker', '-']) {
      await page.fill('#search', search);
      assert.deepEqual((await names()).sort(), indexFinds(search).sort(), search);
    }
    assert.deepEqual(indexFinds('cafe'), ['Chair - Wicker']);
    await page.fill('#search', '');
    const table = JSON.parse(fs.readFileSync(SEARCH_WORDS, 'utf8'));
    for (const row of table) {
      assert.deepEqual(await page.evaluate((text) => searchWords(text), row.text), row.words,
        row.text);
    }

    // Filters by room and type; sorting by price.
    await page.selectOption('#room', 'Kitchen');
    assert.deepEqual((await names()).slice().sort(),
      [HOSTILE_NAMES[1], HOSTILE_NAMES[0]].sort());
    await page.selectOption('#room', '');
    await page.selectOption('#type', 'Lighting');
    assert.deepEqual(await names(), ['Lamp - Brass']);
    await page.selectOption('#type', '');
    await page.selectOption('#sort', 'price');
    const prices = await page.$$eval('.card dd:first-of-type', (nodes) => nodes.map((n) => Number(n.textContent)));
    assert.deepEqual(prices, prices.slice().sort((a, b) => a - b));
    assert.equal(prices[0], -15536);

    // Hostile names show as their own text and ran nothing.
    const shown = await names();
    for (const name of HOSTILE_NAMES) assert.ok(shown.includes(name), name);
    assert.equal(await page.title(), 'Object catalogue');
    assert.deepEqual(dialogs, []);
    assert.equal(await page.locator('img[src="x"]').count(), 0);
    assert.equal(await page.locator('script').count(), 2);
    assert.equal(await page.locator('b').count(), 0);

    // One picture stored once, shown by the two hostile objects that name it.
    const data = JSON.parse(await page.textContent('#catalogue-data'));
    assert.equal(new Set(data.pictures).size, data.pictures.length);
    assert.equal(data.pictures.length, 5);  // three of the sample, the hostile file's, the rug's
    const hostileSources = await page.$$eval('.card', (cards, hostile) => cards
      .filter((card) => hostile.includes(card.querySelector('h2').textContent))
      .map((card) => card.querySelector('img').src), HOSTILE_NAMES);
    assert.equal(new Set(hostileSources).size, 1);

    // The picture that cannot be shown, and the file that is no object file.
    assert.equal(await page.locator('.no-thumb').count(), 1);
    assert.equal(await page.isVisible('#rejected-files'), true);
    assert.match(await page.textContent('#rejected'), /broken\.iff — Not a Valid IFF/);

    // Nothing but the page itself and its own data addresses was asked for.
    const outside = requests.filter((r) => r !== url && !r.startsWith('data:'));
    assert.deepEqual(outside, []);
    assert.deepEqual(errors, []);

    await page.screenshot({path: path.join(work, 'catalogue.png'), fullPage: true});

    await checkLargePage(page);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
}

main().then(() => console.log('catalogue page: all checks passed'), (error) => {
  console.error(error);
  process.exit(1);
});
