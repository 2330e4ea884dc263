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
];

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
    assert.equal(await page.locator('.card').count(), 8);
    assert.equal(await page.textContent('#count'), '8 of 8 objects shown');

    // Typing filters as you type: names, catalogue names, descriptions, files.
    await page.locator('#search').pressSequentially('wick');
    assert.deepEqual(await names(), ['Chair - Wicker']);
    assert.equal(await page.textContent('#count'), '1 of 8 objects shown');
    await page.fill('#search', 'admired');  // in the oak table's description only
    assert.deepEqual(await names(), ['Table - Oak']);
    await page.fill('#search', 'hostile');  // the file name
    assert.equal((await names()).length, 3);
    await page.fill('#search', '');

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
  } finally {
    await browser.close();
  }
}

main().then(() => console.log('catalogue page: all checks passed'), (error) => {
  console.error(error);
  process.exit(1);
});
