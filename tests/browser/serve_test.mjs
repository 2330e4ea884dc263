// Opens the web app of `vellmora serve` in the system's Chromium, headless,
// on servers the test starts on free ports of 127.0.0.0/8, and checks what a
// user sees: the search run by the server as one types, the filters and
// orders, a 600-object index scrolled to its end, the zoomed picture, the
// duplicates, the files not shown, hostile names shown as text, and that no
// request goes anywhere but the server.
//
//   node serve_test.mjs TOOL FIXTURE_MAKER WORK_FOLDER
import assert from 'node:assert/strict';
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import readline from 'node:readline';
import {chromium} from 'playwright-core';

const [tool, makeFixtures, work] = process.argv.slice(2);
if (!work) {
  console.error('usage: node serve_test.mjs TOOL FIXTURE_MAKER WORK_FOLDER');
  process.exit(2);
}

const CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];

// The names of hostile.iff (make_catalogue_fixtures.cpp).
const HOSTILE_NAMES = [
  '<img src=x onerror=alert(1)>',
  '</script><script>document.title=\'pwned\'</script>',
  '<img src=x onerror="document.title=\'pwned\'">',
  '</script x',
];

// Starts `vellmora serve ARGS...` and gives the address it prints.
async function startServer(args) {
  const server = spawn(tool, ['serve', '--quiet', ...args], {stdio: ['ignore', 'pipe', 'inherit']});
  const lines = readline.createInterface({input: server.stdout});
  const address = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error('serve ended with ' + code)));
  });
  // An address of 127.0.0.0/8 of the server's own.
  assert.match(address, /^http:\/\/127\.\d+\.\d+\.\d+:\d+\/\?token=[0-9a-f]{64}$/);
  assert.doesNotMatch(address, /^http:\/\/127\.0\.0\.1:/);
  return {server, address, origin: new URL(address).origin};
}

// Another local server, on 127.0.0.1: the Cookie headers the browser sends
// it, once it has been visited.
async function otherServerCookies(page) {
  const cookies = [];
  const other = http.createServer((req, res) => {
    cookies.push(req.headers.cookie ?? '');
    res.end('another server');
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
  try {
    await page.goto(`http://127.0.0.1:${other.address().port}/`);
  } finally {
    await new Promise((resolve) => other.close(resolve));
  }
  return cookies;
}

// Ctrl+C ends the server cleanly.
async function stopServer({server}) {
  const ended = new Promise((resolve) => server.once('exit', (code, signal) => resolve({code, signal})));
  server.kill('SIGINT');
  assert.deepEqual(await ended, {code: 0, signal: null});
}

const cardNames = (page) => page.$$eval('.card h2', (nodes) => nodes.map((n) => n.textContent));
// Waits until the count and the cards' names (sorted, when asked) are those
// given: two searches can give the same count, so the count alone does not
// tell that the newer answer is the one shown.
async function shows(page, text, names, sorted = false) {
  const ready = ([text, names, sorted]) => {
    const shown = [...document.querySelectorAll('.card h2')].map((n) => n.textContent);
    if (sorted) shown.sort();
    return document.getElementById('count').textContent === text &&
        JSON.stringify(shown) === JSON.stringify(names);
  };
  try {
    await page.waitForFunction(ready, [text, names, sorted], {timeout: 5000});
  } catch (error) {
    assert.equal(await page.textContent('#count'), text);
    const shown = await cardNames(page);
    assert.deepEqual(sorted ? shown.sort() : shown, names);
    throw error;
  }
}

async function countIs(page, text) {
  try {
    await page.waitForFunction(
      (expected) => document.getElementById('count').textContent === expected, text,
      {timeout: 5000});
  } catch (error) {
    assert.equal(await page.textContent('#count'), text);
    throw error;
  }
}

async function checkSmallIndex(page, origin, address) {
  await page.goto(address);
  // The token was traded for the cookie, and the address is clean.
  assert.equal(page.url(), origin + '/');
  await countIs(page, '13 of 13 objects shown');

  // The search runs on the server as one types; each letter's request
  // replaces the one before.
  await page.locator('#search').pressSequentially('wick');
  // the sample and its copy
  await shows(page, '2 of 2 objects shown', ['Chair - Wicker', 'Chair - Wicker']);
  // With words typed the sort offers the best matches first, and takes it.
  assert.equal(await page.inputValue('#sort'), 'match');
  assert.equal(await page.$eval('#sort option[value="match"]', (o) => o.disabled), false);
  await page.fill('#search', 'admired');  // in the oak table's description only
  await shows(page, '2 of 2 objects shown', ['Table - Oak', 'Table - Oak']);
  await page.fill('#search', 'hostile');  // the file name
  await shows(page, '4 of 4 objects shown', HOSTILE_NAMES.slice().sort(), true);
  await page.fill('#search', '');
  await countIs(page, '13 of 13 objects shown');
  // Without words there is no best match: the order is the name's.
  assert.equal(await page.inputValue('#sort'), 'name');
  assert.equal(await page.$eval('#sort option[value="match"]', (o) => o.disabled), true);

  // Filters by room and type; sorting by price.
  await page.selectOption('#room', 'Kitchen');
  await shows(page, '2 of 2 objects shown', [HOSTILE_NAMES[1], HOSTILE_NAMES[0]].sort(), true);
  await page.selectOption('#room', '');
  await page.selectOption('#type', 'Lighting');
  await shows(page, '2 of 2 objects shown', ['Lamp - Brass', 'Lamp - Brass']);
  await page.selectOption('#type', '');
  await countIs(page, '13 of 13 objects shown');
  await page.selectOption('#sort', 'price');
  await page.waitForFunction(() => document.querySelector('.card dd').textContent === '-15536');
  const prices = await page.$$eval('.card dd:first-of-type', (nodes) => nodes.map((n) => Number(n.textContent)));
  assert.deepEqual(prices, prices.slice().sort((a, b) => a - b));

  // Hostile names show as their own text and run nothing.
  const shown = await cardNames(page);
  for (const name of HOSTILE_NAMES) assert.ok(shown.includes(name), name);
  assert.equal(await page.title(), 'Object catalogue');
  assert.equal(await page.locator('img[src="x"]').count(), 0);
  assert.equal(await page.locator('script').count(), 1);

  // A click on a thumbnail zooms it; a click on the zoom closes it.
  const thumb = page.locator('.card .thumb img').first();
  await thumb.click();
  assert.equal(await page.isVisible('#zoom'), true);
  assert.equal(await page.$eval('#zoom-picture', (n) => n.src), await thumb.evaluate((n) => n.src));
  await page.waitForFunction(() => document.getElementById('zoom-picture').naturalWidth > 0);
  const zoomed = await page.locator('#zoom-picture').boundingBox();
  assert.ok(zoomed.width >= 256, `zoomed to ${zoomed.width} pixels`);
  await page.screenshot({path: path.join(work, 'zoom.png')});
  await page.locator('#zoom').click();
  assert.equal(await page.isVisible('#zoom'), false);

  // The picture that cannot be shown, and the file that is no object file.
  assert.equal(await page.locator('.no-thumb').count(), 2);
  // Their count is in the header, which opens their list above the cards.
  await page.waitForSelector('#show-rejected:not([hidden])');
  assert.equal(await page.textContent('#show-rejected'), '1 file not shown');
  assert.equal(await page.isVisible('#rejected-files'), false);
  await page.click('#show-rejected');
  await page.waitForSelector('#rejected-files:not([hidden])');
  assert.match(await page.textContent('#rejected'), /broken\.iff — Not a Valid IFF/);
  assert.ok(await page.evaluate(() => document.getElementById('rejected-files')
    .compareDocumentPosition(document.getElementById('cards')) & Node.DOCUMENT_POSITION_FOLLOWING));
  await page.screenshot({path: path.join(work, 'app.png'), fullPage: true});

  // The duplicates: the sample and its copy.
  await page.click('#show-duplicates');
  await page.waitForSelector('#duplicates:not([hidden])');
  assert.equal(await page.isVisible('#cards'), false);
  const sameFiles = await page.$$eval('#same-files > li', (items) => items.map((i) => i.textContent));
  assert.equal(sameFiles.length, 1);
  assert.match(sameFiles[0], /^2 copies of [\d.]+ (bytes|KB) \([\d.]+ (bytes|KB) freed by keeping one\).*sample(-copy)?\.iff.*sample(-copy)?\.iff/s);
  assert.match(await page.textContent('#duplicates-summary'),
    /^1 set of files with the same bytes, [\d.]+ (bytes|KB) freed by keeping one of each; \d+ objects? held by files that differ\.$/);
  await page.screenshot({path: path.join(work, 'duplicates.png'), fullPage: true});
  await page.click('#show-duplicates');
  assert.equal(await page.isVisible('#cards'), true);
}

// A 600-object index made by the server's own background run: the first
// page shows, the rest as the end of the list comes into view, each once
// and in order; the search finds cards not fetched yet.
async function checkLargeIndex(page, address) {
  await page.goto(address);
  await countIs(page, '60 of 600 objects shown');
  // The server's run ended with the file it could not read: finished, with
  // that file counted and not called a failure.
  await page.waitForFunction(() => document.getElementById('progress').textContent ===
    'Indexed; 1 file not read');
  const state = await page.evaluate(() => fetch('/api/progress').then((r) => r.json()));
  assert.equal(state.failed, false);
  assert.equal(state.rejected, 1);
  // While the duplicates show, the hidden list asks for no more cards.
  const asked = [];
  const listen = (request) => {
    if (request.url().includes('/api/objects')) asked.push(request.url());
  };
  page.on('request', listen);
  await page.click('#show-duplicates');
  await page.waitForSelector('#duplicates:not([hidden])');
  await page.waitForTimeout(1500);
  await page.click('#show-duplicates');
  page.off('request', listen);
  assert.deepEqual(asked, []);
  await countIs(page, '60 of 600 objects shown');
  let shown = 60;
  for (let round = 0; shown < 600 && round < 50; round++) {
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await page.waitForFunction((before) => document.querySelectorAll('.card').length > before,
      shown, {timeout: 5000});
    shown = await page.locator('.card').count();
  }
  const expected = Array.from({length: 600}, (_, i) => 'Item ' + String(i).padStart(3, '0'));
  assert.deepEqual(await cardNames(page), expected);
  await countIs(page, '600 of 600 objects shown');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.fill('#search', 'item 599');
  await countIs(page, '1 of 1 objects shown');
  assert.deepEqual(await cardNames(page), ['Item 599']);
}

async function main() {
  fs.rmSync(work, {recursive: true, force: true});
  const objects = path.join(work, 'objects');
  execFileSync(makeFixtures, [objects]);
  fs.copyFileSync(path.join(objects, 'sample.iff'), path.join(objects, 'sample-copy.iff'));
  const db = path.join(work, 'small.sqlite');
  const indexed = spawnSync(tool, ['index', objects, '--db', db, '--quiet'], {encoding: 'utf8'});
  assert.equal(indexed.status, 0, indexed.stderr);  // broken.iff is no object file: no failure
  const many = path.join(work, 'many');
  execFileSync(makeFixtures, ['--many', many]);
  // A file the server's own run cannot read: its run ends, and says so.
  fs.copyFileSync(path.join(objects, 'broken.iff'), path.join(many, 'broken.iff'));

  const small = await startServer(['--db', db]);
  const large = await startServer([many, '--db', path.join(work, 'large.sqlite')]);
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

    await checkSmallIndex(page, small.origin, small.address);
    await checkLargeIndex(page, large.address);

    // Nothing but the two servers was asked for.
    const outside = requests.filter((r) => !r.startsWith(small.origin + '/') &&
      !r.startsWith(large.origin + '/'));
    assert.deepEqual(outside, []);
    assert.deepEqual(dialogs, []);
    assert.deepEqual(errors, []);

    // The app's cookies are the browser's now; another server on the same
    // machine, on another port, is sent none of them.
    const cookies = await otherServerCookies(page);
    assert.ok(cookies.length > 0);
    for (const {address} of [small, large]) {
      const token = new URL(address).searchParams.get('token');
      assert.ok(cookies.every((cookie) => !cookie.includes(token)), cookies.join('\n'));
    }
  } finally {
    await browser.close();
    await stopServer(small);
    await stopServer(large);
  }
}

main().then(() => console.log('web app: all checks passed'), (error) => {
  console.error(error);
  process.exit(1);
});
