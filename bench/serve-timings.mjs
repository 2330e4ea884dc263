// Measures the web app of `vellmora serve` in the system's Chromium
// (headless) on an existing index, on 127.0.0.1 only:
//  - from opening the address (with its token) to the first cards painted
//    (the first count line written with them),
//    each time in a fresh browser profile (nothing cached);
//  - from a letter typed into the search box to its cards painted: the
//    time from the input event to the first frame presented after the
//    cards of that letter's answer were put in (a task queued from that
//    frame's animation callback), one letter at a time. Each letter is
//    typed into the empty box; with TEXTS, each text's last letter is typed
//    after the rest of it, whose cards are painted first, untimed.
// A measurement, not a test: it prints the figures and checks nothing but
// that cards came.
//
//   node bench/serve-timings.mjs TOOL INDEX [OPENS] [LETTERS | TEXTS]
//   (defaults: 5 opens; the letters "abcdefghijklmnoprstu"; texts are
//   given with commas between them: "ob,obj,fi")
// playwright-core comes from tests/browser/node_modules (npm ci there).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../tests/browser/package.json'));
const {chromium} = require('playwright-core');

const [tool, index, opens = '5', typing = 'abcdefghijklmnoprstu'] = process.argv.slice(2);
if (!index) {
  console.error('usage: node serve-timings.mjs TOOL INDEX [OPENS] [LETTERS | TEXTS]');
  process.exit(2);
}
// What the box holds once each timed letter is typed.
const texts = typing.includes(',') ? typing.split(',').filter((t) => t) : [...typing];

const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const WAIT = 30000;  // the longest wait for one answer's cards

// Runs in the page before its own script: when the count line is written
// after `window.marking` is set (the app writes it in the task that puts an
// answer's cards in, none for a letter that matches nothing), the time of
// the first frame presented after it goes to window.painted (Date.now(),
// comparable across processes, and performance.now()).
function watchCards() {
  window.painted = [];
  new MutationObserver((changes) => {
    if (!window.marking || !changes.some((change) => change.target.id === 'count')) return;
    window.marking = false;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.painted.push({at: Date.now(), now: performance.now()});
      channel.port2.postMessage(null);
    });
  }).observe(document, {childList: true, subtree: true});
  window.marking = true;
}

async function startServer() {
  const server = spawn(tool, ['serve', '--quiet', '--db', index], {stdio: ['ignore', 'pipe', 'inherit']});
  const lines = readline.createInterface({input: server.stdout});
  const address = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error('serve ended with ' + code)));
  });
  return {server, address};
}

async function withBrowser(work) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellmora-serve-timings-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', args: FLAGS, viewport: {width: 1200, height: 900}});
  try {
    return await work(browser.pages()[0] ?? await browser.newPage());
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(1) + ' ms';

async function firstCards(address) {
  return withBrowser(async (page) => {
    await page.addInitScript(watchCards);
    const opened = Date.now();
    await page.goto(address, {waitUntil: 'commit'});
    await page.waitForFunction(() => window.painted?.length > 0, null, {timeout: WAIT, polling: 10});
    const [{at, now}] = await page.evaluate(() => window.painted);
    // Where the time went: the page's requests, by when their answers ended
    // (ms from the navigation's start, as `now` is).
    const requests = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((r) => !r.name.includes('/pictures/'))
        .map((r) => `${new URL(r.name).pathname}${new URL(r.name).search.slice(0, 30)} ` +
            `${r.startTime.toFixed(0)}-${r.responseEnd.toFixed(0)}`));
    const navigation = await page.evaluate(() => {
      const n = performance.getEntriesByType('navigation')[0];
      return `page ${n.responseEnd.toFixed(0)}, script run ${n.domContentLoadedEventEnd.toFixed(0)}`;
    });
    const detail = `${navigation}, painted ${now.toFixed(0)}; ${requests.join(', ')}`;
    return {ms: at - opened, count: await page.textContent('#count'), detail};
  });
}

async function typedLetters(address) {
  return withBrowser(async (page) => {
    await page.addInitScript(watchCards);
    await page.goto(address);
    await page.waitForFunction(() => window.painted?.length > 0, null, {timeout: WAIT});
    await page.evaluate(() => {
      window.typed = [];
      document.getElementById('search').addEventListener(
          'input', (event) => window.typed.push(event.timeStamp), {capture: true});
    });
    const results = [];
    for (const text of texts) {
      // The text but its last letter in the box and its cards first, untimed.
      const letter = text.slice(-1);
      const start = text.slice(0, -1);
      if (await page.inputValue('#search') !== start) {
        const before = await page.evaluate(() => window.painted.length);
        await page.evaluate(() => { window.marking = true; });
        await page.fill('#search', start);
        await page.waitForFunction((n) => window.painted.length > n, before, {timeout: WAIT});
      }
      const before = await page.evaluate(() => window.painted.length);
      await page.evaluate(() => { window.marking = true; });
      await page.focus('#search');
      await page.keyboard.type(letter);
      try {
        await page.waitForFunction((n) => window.painted.length > n, before, {timeout: WAIT});
      } catch (error) {
        console.error(error.message);
        results.push({text, ms: NaN, count: 'no cards: ' + await page.textContent('#count')});
        continue;
      }
      const took = await page.evaluate(() => window.painted.at(-1).now - window.typed.at(-1));
      // Where the time went: the answer's request, from the typed letter.
      const detail = await page.evaluate(() => {
        const typed = window.typed.at(-1);
        const asked = performance.getEntriesByType('resource')
            .filter((r) => r.name.includes('/api/objects') && r.startTime >= typed).at(-1);
        if (!asked) return '';
        const at = (t) => (t - typed).toFixed(0);
        return `asked ${at(asked.startTime)}, sent ${at(asked.requestStart)}, ` +
            `answered ${at(asked.responseStart)}-${at(asked.responseEnd)}`;
      });
      results.push({text, ms: took, count: await page.textContent('#count'), detail});
    }
    return results;
  });
}

const {server, address} = await startServer();
try {
  const openTimes = [];
  for (let i = 0; i < Number(opens); ++i) {
    const {ms: took, count, detail} = await firstCards(address);
    openTimes.push(took);
    console.log(`open ${i + 1}: first cards painted after ${ms(took)} (${count})`);
    console.log(`  ${detail}`);
  }
  if (openTimes.length) {
    console.log(`address to first cards painted: median ${ms(median(openTimes))} over ${openTimes.length} opens`);
  }

  if (texts.length) {
    const typed = await typedLetters(address);
    for (const {text, ms: took, count, detail} of typed) {
      console.log(`typed "${text}": ${ms(took)}, ${count}; ${detail}`);
    }
    const times = typed.map((r) => r.ms).filter((t) => !Number.isNaN(t));
    console.log(`letter to painted cards: median ${ms(median(times))} over ${times.length} letters`);
  }
} finally {
  server.kill('SIGINT');
}
