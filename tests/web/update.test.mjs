// A returning player never waits for the network: on a weak signal the cached version starts
// at once. A new version replaces the old one cleanly: its worker installs at once while the old
// version plays (the page asks for it at start), the next start is the new page with the new
// script and module, the old version's cache is gone, the save is the same, and the new
// version starts offline.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, renameSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { phonePage, root, sleep, startBrowser, startServer, waitTrace, waitWidget } from './browser.mjs';

const web = path.join(root, 'build/web');
let work, live, server, chrome, page;

function version(dist) {
  return /const VERSION = '([^']+)'/.exec(readFileSync(path.join(dist, 'sw.js'), 'utf8'))[1];
}

// Points the served folder at another version at once, as a deploy would.
function release(dist) {
  const next = path.join(work, 'live.next');
  symlinkSync(dist, next);
  renameSync(next, live);
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'bitcave-update-'));
  // The next version: the same build with a changed script.
  const build = path.join(work, 'build');
  mkdirSync(build);
  for (const f of ['bitcave.js', 'bitcave.wasm', 'bitcave.data']) copyFileSync(path.join(web, f), path.join(build, f));
  appendFileSync(path.join(build, 'bitcave.js'), '\n// the next version\n');
  execFileSync('python3', [path.join(root, 'web/dist.py'), build, path.join(web, 'icons'), path.join(work, 'next')]);
  live = path.join(work, 'live');
  symlinkSync(path.join(web, 'dist'), live);
  server = await startServer(live);
  chrome = await startBrowser();
  ({ page } = await phonePage(chrome.browser));
});

after(async () => {
  if (chrome) await chrome.close();
  if (server) server.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function visit(how) {
  await how();
  await waitTrace(page, (l) => l.gameState === 'MainMenu', 'the main menu', 30000);
  await waitWidget(page, 'playButton');
  return page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name)
    .filter((n) => /bitcave\.[0-9a-f]{10}\.(js|wasm|data)$/.test(n)).map((n) => n.split('/').pop()).sort());
}

async function cachesNow() {
  return page.evaluate(() => caches.keys());
}

const SAVE = '/libsdl/Bitcave/Bitcave/playerData.kez';
const save = () => page.evaluate((p) => { try { return Array.from(Module.FS.readFile(p)); } catch (e) { return null; } }, SAVE);

test('a release: installed at once while the old version plays, taken at the next start, then offline', { timeout: 120000 }, async () => {
  const old = await visit(() => page.goto(server.url + '?trace=1', { waitUntil: 'load' }));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
  await page.waitForFunction((v) => caches.keys().then((k) => k.length === 1 && k[0] === v), { timeout: 15000 }, version(path.join(web, 'dist')));
  const installedAt = Date.now();
  await page.waitForFunction(() => Module.bitcaveSavesIdle && Module.bitcaveSavesIdle(), { timeout: 10000 });
  const saved = await save();
  assert.ok(saved, 'the first visit saved');

  // Chromium holds back the update check of a start made less than a minute after its worker
  // was installed until a minute after that start, whatever the page asks, and later checks
  // wait behind it. A release that soon after a player's first visit is rare: here it comes
  // after that minute, with no start in between.
  await sleep(Math.max(0, installedAt + 61000 - Date.now()));
  release(path.join(work, 'next'));
  const next = version(path.join(work, 'next'));
  const start = Date.now();
  const during = await visit(() => page.reload({ waitUntil: 'load' }));
  assert.deepEqual(during, old, 'this start plays the cached version');
  await page.waitForFunction((v) => caches.keys().then((k) => k.length === 1 && k[0] === v), { timeout: 15000 }, next);
  const took = Date.now() - start;
  assert.ok(took < 5000, `the new worker installed and took over ${took} ms after the start`);

  const fresh = await visit(() => page.reload({ waitUntil: 'load' }));
  const index = readFileSync(path.join(work, 'next/index.html'), 'utf8');
  for (const name of fresh) assert.ok(index.includes(name), `${name} is not the new version's`);
  assert.notDeepEqual(fresh, old);
  assert.equal(fresh.filter((n) => n.endsWith('.wasm'))[0], old.filter((n) => n.endsWith('.wasm'))[0]); // unchanged file, same name
  assert.deepEqual(await save(), saved, 'the save is the same');

  await page.setOfflineMode(true);
  try {
    const offline = await visit(() => page.reload({ waitUntil: 'load' }));
    for (const name of offline) assert.ok(index.includes(name), `${name} offline is not the new version's`);
  } finally {
    await page.setOfflineMode(false);
  }
  assert.deepEqual(await cachesNow(), [next]);
});

test('a returning visit on a weak signal starts from the cache at once', { timeout: 60000 }, async () => {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  // 20 kbit/s and a 5 s round trip: the network alone would take minutes.
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 5000, downloadThroughput: 2500, uploadThroughput: 2500 });
  try {
    const start = Date.now();
    await visit(() => page.reload({ waitUntil: 'load' }));
    const took = Date.now() - start;
    assert.ok(took < 5000, `the menu took ${took} ms`);
  } finally {
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await cdp.detach();
  }
});
