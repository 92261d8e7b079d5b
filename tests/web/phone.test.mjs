// The browser build on a phone-sized page (390 x 844 CSS px, pixel ratio 3, touch) in headless
// chromium: a whole visit, step by step, on one page: menu, a round steered from both halves of
// the screen to its bottom edge, the score screen, another round, the store, a reload that
// keeps the save, an offline reload, installability, landscape and a hidden tab.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { phonePage, root, sleep, startBrowser, startServer, tapWidget, trace, waitTrace, waitWidget, widget } from './browser.mjs';

let server, chrome, page, problems, cdp;
const SAVE = '/libsdl/Bitcave/Bitcave/playerData.kez';
const event = (name) => (l) => l.event === name;

before(async () => {
  server = await startServer();
  chrome = await startBrowser();
  ({ page, problems } = await phonePage(chrome.browser));
  cdp = await page.createCDPSession();
});

after(async () => {
  if (chrome) await chrome.close();
  if (server) server.stop();
});

async function hold(x, y, ms) {
  await page.touchscreen.touchStart(x, y);
  await sleep(ms);
  await page.touchscreen.touchEnd();
}

async function menuShown() {
  await waitTrace(page, (l) => l.gameState === 'MainMenu', 'the main menu', 30000);
  return waitWidget(page, 'playButton');
}

// One round from the menu or the score screen: steer with one half of the screen, held at its
// very bottom edge (the round begins on the first turn), then let go until the creature dies.
async function playRound(side, from) {
  const start = await waitTrace(page, event('Ready'), 'the round to be ready', 20000, from);
  const vw = 390, vh = 844;
  const x = side === 'left' ? 1 : vw - 1;
  await page.touchscreen.touchStart(x, vh - 1);
  await waitTrace(page, event('Playing'), `a turn from the ${side} half's bottom edge`, 5000, start);
  await sleep(400);
  await page.touchscreen.touchEnd();
  return waitTrace(page, event('Ending'), 'the creature to die', 60000, start);
}

test('the page loads, shows the menu and covers the whole screen', { timeout: 60000 }, async () => {
  await page.goto(server.url + '?trace=1&seed=1405', { waitUntil: 'load' });
  await menuShown();
  const view = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, iw: innerWidth, ih: innerHeight,
             pw: c.width, ph: c.height, loading: getComputedStyle(document.getElementById('loading')).display,
             message: getComputedStyle(document.getElementById('message')).display,
             turn: getComputedStyle(document.getElementById('turn')).display };
  });
  assert.deepEqual([view.x, view.y, view.w, view.h], [0, 0, view.iw, view.ih]);
  assert.deepEqual([view.iw, view.ih], [390, 844]);
  // Pixel ratio 3 draws at 2.
  assert.deepEqual([view.pw, view.ph], [780, 1688]);
  assert.equal(view.loading, 'none');
  assert.equal(view.message, 'none');
  assert.equal(view.turn, 'none');
});

test('PLAY by tap, a round steered from the left half, a death and the score screen', { timeout: 90000 }, async () => {
  const from = (await trace(page)).length;
  await tapWidget(page, 'playButton');
  await playRound('left', from);
  await waitTrace(page, (l) => l.uiState === 'Ended', 'the score screen', 20000, from);
  await waitWidget(page, 'replayButton');
});

test('AGAIN starts a round that the right half steers', { timeout: 90000 }, async () => {
  const from = (await trace(page)).length;
  await tapWidget(page, 'replayButton');
  await waitTrace(page, event('Spawning'), 'the replay', 20000, from);
  await playRound('right', from);
  await waitWidget(page, 'exitButton');
});

test('the store browses to a character that is for sale', { timeout: 60000 }, async () => {
  const from = (await trace(page)).length;
  await tapWidget(page, 'exitButton');
  await waitTrace(page, (l) => l.gameState === 'MainMenu', 'the main menu', 30000, from);
  await tapWidget(page, 'storeRightButton');
  await waitWidget(page, 'buyButton');
  assert.equal((await widget(page, 'playButton')).shown, false);
  await tapWidget(page, 'storeLeftButton');
  await waitWidget(page, 'playButton');
});

// The record as the desktop game reads it (bitcave --save-dump), less the quests: the game
// deals new ones at start for quests not yet begun.
function record(bytes) {
  const dir = mkdtempSync(path.join(tmpdir(), 'bitcave-save-'));
  try {
    const file = path.join(dir, 'playerData.kez');
    writeFileSync(file, Buffer.from(bytes));
    const game = [process.env.BITCAVE_BINARY, path.join(root, 'build/ci/bitcave'),
                  path.join(root, 'build/debug/bitcave'),
                  path.join(root, 'build/release/bitcave')].find((f) => f && existsSync(f));
    assert.ok(game, 'no desktop build to read the save with (scripts/test.sh builds one)');
    const data = JSON.parse(execFileSync(game, ['--save-dump', file], { encoding: 'utf8' }));
    delete data.easyQuest;
    delete data.hardQuest;
    return data;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the save survives a reload', { timeout: 60000 }, async () => {
  await page.waitForFunction(() => Module.bitcaveSavesIdle && Module.bitcaveSavesIdle(), { timeout: 10000 });
  const played = record(await page.evaluate((p) => Array.from(Module.FS.readFile(p)), SAVE));
  await page.reload({ waitUntil: 'load' });
  await menuShown();
  assert.deepEqual(record(await page.evaluate((p) => Array.from(Module.FS.readFile(p)), SAVE)), played);
});

test('after the first visit the game starts offline', { timeout: 60000 }, async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await page.setOfflineMode(true);
  try {
    await page.reload({ waitUntil: 'load' });
    await menuShown();
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('message')).display), 'none');
  } finally {
    await page.setOfflineMode(false);
  }
});

test('the manifest has no installability errors', { timeout: 30000 }, async () => {
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
});

test('landscape shows the portrait field in the middle and asks to turn the phone', { timeout: 30000 }, async () => {
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  try {
    await sleep(500);
    const turn = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    assert.equal(turn, 'block');
    const play = await waitWidget(page, 'playButton');
    // The menu stands over the creature's start, which the cave's fit may put a little off the
    // field's centre line: PLAY must be near the middle of the portrait field (390 / 844 of 390
    // points wide here), not at a side of the landscape page.
    const fieldWidth = 390 * 390 / 844;
    assert.ok(Math.abs(play.cx - 422) < 0.1 * fieldWidth, `PLAY at ${play.cx}, not in the middle`);
  } finally {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  }
  await sleep(300);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');
});

test('a hidden tab pauses the round and suspends the sound', { timeout: 90000 }, async () => {
  const from = (await trace(page)).length;
  await tapWidget(page, 'playButton');
  const ready = await waitTrace(page, event('Ready'), 'the round to be ready', 20000, from);
  await page.touchscreen.touchStart(2, 600);
  await waitTrace(page, event('Playing'), 'the first turn', 5000, ready);
  await page.touchscreen.touchEnd();
  // The touch let the sound start.
  await page.waitForFunction(() => bitcaveAudio.length > 0 && bitcaveAudio.every((c) => c.state === 'running'), { timeout: 5000 });
  const mark = (await trace(page)).length;
  const other = await chrome.browser.newPage();
  await other.bringToFront();
  const faked = (await page.evaluate(() => document.visibilityState)) !== 'hidden';
  if (faked) {
    // This chromium keeps background tabs visible: the page hears the event it would get.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  await waitTrace(page, (l) => l.timeScale === 0, 'the pause', 5000, mark);
  await page.waitForFunction(() => bitcaveAudio.every((c) => c.state === 'suspended'), { timeout: 5000 });
  await page.bringToFront();
  await other.close();
  if (faked) {
    await page.evaluate(() => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
  await page.waitForFunction(() => bitcaveAudio.every((c) => c.state === 'running'), { timeout: 5000 });
  // Still paused until the player resumes.
  const lines = (await trace(page)).slice(mark);
  assert.equal(lines.filter((l) => 'timeScale' in l).at(-1).timeScale, 0);
});

test('nothing went to the console', () => {
  assert.deepEqual(problems, []);
});
