// Starts the deploy folder's server and Debian's chromium (never a downloaded browser) for the
// browser tests and the measurements, and reads the game's state from the page.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
// puppeteer-core is installed under build/ by tests/web/run.sh (npm ci).
const require = createRequire(path.join(process.env.BITCAVE_WEB_NODE || path.join(root, 'build/web-node'), 'package.json'));
export const puppeteer = require('puppeteer-core');

export const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/126.0.0.0 Mobile Safari/537.36',
};

// Notices chromium prints about itself, not about the game: the software GL driver's, and the
// autoplay rule's (a page may not start sound before the first touch; the game's sound starts
// on it).
const BROWSER_NOTICES = [/^\[\.WebGL-[0-9a-fx]+\]GL Driver Message/, /^The AudioContext was not allowed to start/];

export async function startServer(dist = path.join(root, 'build/web/dist')) {
  const child = spawn('python3', [path.join(root, 'web/serve.py'), dist, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error('serve.py exited with ' + code)));
    child.stdout.on('data', (d) => { const m = /:(\d+)\//.exec(String(d)); if (m) resolve(Number(m[1])); });
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => child.kill() };
}

export async function startBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'bitcave-chromium-'));
  const args = ['--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // root has no user namespace sandbox
  const browser = await puppeteer.launch({
    executablePath: process.env.BITCAVE_CHROMIUM || '/usr/bin/chromium',
    headless: true, args, userDataDir: profile, protocolTimeout: 120000,
  });
  return { browser, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// A phone-sized page that keeps every console message, page error and failed request.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  const problems = [];
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning') &&
        !BROWSER_NOTICES.some((re) => re.test(m.text())))
      problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => { if (!r.url().startsWith('blob:')) problems.push('request failed: ' + r.url()); });
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  return { page, problems };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The game's trace (?trace=1): one object a line.
export async function trace(page) {
  const text = await page.evaluate(() => {
    try { return window.Module && Module.FS ? Module.FS.readFile('/tmp/bitcave-trace.jsonl', { encoding: 'utf8' }) : ''; }
    catch (e) { return ''; }
  });
  return text.split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

export async function waitTrace(page, test, what, timeout = 30000, from = 0) {
  const end = Date.now() + timeout;
  for (;;) {
    const lines = (await trace(page)).slice(from);
    const hit = lines.findIndex(test);
    if (hit >= 0) return from + hit;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + '; trace ends ' + JSON.stringify(lines.slice(-8)));
    await sleep(100);
  }
}

// Where a widget is, in CSS pixels, whether it takes touches now and how many fingers hold it.
export async function widget(page, name) {
  // Empty until the module's runtime is up (ccall exists a little before it works).
  const text = await page.evaluate((n) => {
    try { return window.Module && Module.ccall ? Module.ccall('bitcave_widget', 'string', ['string'], [n]) : ''; }
    catch (e) { return ''; }
  }, name);
  if (!text) return null;
  const [x, y, w, h, shown, fingers] = text.split(' ').map(Number);
  return { x, y, w, h, cx: x + w / 2, cy: y + h / 2, shown: shown === 1, fingers };
}

export async function waitWidget(page, name, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const w = await widget(page, name);
    if (w && w.shown) return w;
    if (Date.now() > end) throw new Error(`timed out waiting for ${name} to show (${JSON.stringify(w)})`);
    await sleep(100);
  }
}

export async function tapWidget(page, name) {
  const w = await waitWidget(page, name);
  await sleep(300); // let its animation settle: a moving button can slip from under the finger
  const now = await waitWidget(page, name);
  await page.touchscreen.tap(now.cx, now.cy);
  return now;
}
