// Measures, in the system's Chromium (headless), how long a catalogue page
// takes from a letter typed into its search box to the filtered cards
// painted: the time from the input event to the first frame after it has
// been presented (a task queued from that frame's animation callback).
// A measurement, not a test: it prints the figures and checks nothing.
//
//   node measure_filter.mjs PAGE.html [QUERY]   (typed one letter at a time)
import path from 'node:path';
import os from 'node:os';
import fs from 'node:fs';
import {pathToFileURL} from 'node:url';
import {chromium} from 'playwright-core';

const [page_file, query = 'object 17'] = process.argv.slice(2);
if (!page_file) {
  console.error('usage: node measure_filter.mjs PAGE.html [QUERY]');
  process.exit(2);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellmora-measure-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: {width: 1200, height: 900},
});
try {
  const page = browser.pages()[0] ?? await browser.newPage();
  const started = Date.now();
  await page.goto(pathToFileURL(page_file).href, {waitUntil: 'load', timeout: 300000});
  const cards = await page.locator('.card').count();
  console.log(`page: ${await page.textContent('#count')}, ${cards} cards made; ` +
    `loaded and shown in ${Date.now() - started} ms`);
  await page.evaluate(() => {
    window.filterTimes = [];
    document.getElementById('search').addEventListener('input', (event) => {
      const typed = event.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.filterTimes.push(performance.now() - typed);
        channel.port2.postMessage(null);
      });
    });
  });
  await page.focus('#search');
  const counts = [];
  for (const letter of query) {
    await page.keyboard.type(letter);
    await page.waitForTimeout(300);
    counts.push(await page.textContent('#count'));
  }
  const times = await page.evaluate(() => window.filterTimes);
  times.forEach((ms, i) => console.log(`typed "${query.slice(0, i + 1)}": ${ms.toFixed(1)} ms, ${counts[i]}`));
  const sorted = times.slice().sort((a, b) => a - b);
  console.log(`letter to painted cards: median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} ms ` +
    `over ${times.length} letters`);
} finally {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
