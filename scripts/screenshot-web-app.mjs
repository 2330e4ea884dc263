// Takes the README's picture of the web app: `vellmora serve` on an existing
// index, on 127.0.0.1, opened in the system's Chromium (headless) at the
// size of a small browser window, once the pictures in view are loaded.
//
//   node scripts/screenshot-web-app.mjs TOOL INDEX OUT.png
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

const [tool, index, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node screenshot-web-app.mjs TOOL INDEX OUT.png');
  process.exit(2);
}

const server = spawn(tool, ['serve', '--quiet', '--db', index], {stdio: ['ignore', 'pipe', 'inherit']});
const address = await new Promise((resolve, reject) => {
  readline.createInterface({input: server.stdout}).once('line', resolve);
  server.once('exit', (code) => reject(new Error('serve ended with ' + code)));
});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellmora-screenshot-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  viewport: {width: 880, height: 560},
});
try {
  const page = browser.pages()[0] ?? await browser.newPage();
  await page.goto(address);
  await page.waitForSelector('.card');
  // The pictures in view are loaded (those below load as they come into view).
  await page.waitForFunction(() => [...document.images]
    .filter((image) => image.getBoundingClientRect().top < innerHeight)
    .every((image) => image.complete));
  await page.screenshot({path: out});
} finally {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
  server.kill('SIGINT');
}
