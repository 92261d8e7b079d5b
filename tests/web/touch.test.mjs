// Real touches through chromium's own input pipeline (CDP Input.dispatchTouchEvent, as a touch
// screen's would come): the sound starts on the first touch wherever it lands, under the
// browser's default autoplay rule; a cancelled touch clicks nothing; two and three fingers over
// the turn controls steer by the fingers down now, the newest first. The result is read from
// the game: which control its canvas holds, and the creature's heading.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { phonePage, sleep, startBrowser, startServer, trace, waitTrace, waitWidget, widget } from './browser.mjs';

let server, chrome, page, problems, cdp;
const VW = 390, VH = 844;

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

// Runs in the page without counting as the user's gesture (puppeteer's own evaluate does count).
async function peek(expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
  return r.result.value;
}

async function until(expression, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await peek(expression)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

// The fingers on the screen. Chromium lifts a point only on touchEnd (a touchMove or touchStart
// that leaves a point out keeps it down), so each lift is its own touchEnd.
const down = new Map();
const points = () => [...down.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y }));
const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
const at = (side) => ({ x: side === 'L' ? 40 : VW - 40, y: VH * 0.6 });
async function press(id, side) { down.set(id, at(side)); await touch('touchStart', points()); }
async function lift(id) { const p = down.get(id); down.delete(id); await touch('touchEnd', [{ id, ...p }]); }
async function slide(id, side) {
  const from = down.get(id), to = at(side);
  for (let i = 1; i <= 6; ++i) {
    down.set(id, { x: from.x + (to.x - from.x) * i / 6, y: to.y });
    await touch('touchMove', points());
    await sleep(16);
  }
}
async function cancelAll() { down.clear(); await touch('touchCancel', []); }

async function heading() {
  const text = await page.evaluate(() => Module.ccall('bitcave_object', 'string', ['string'], ['Player']));
  return Number(text.split(' ')[2]);
}

// Which turn control the game's canvas holds now: 'L', 'R', '-' or 'both'.
async function held() {
  await sleep(100);
  const l = (await widget(page, 'leftTurnButton')).fingers, r = (await widget(page, 'rightTurnButton')).fingers;
  return l && r ? 'both' : l ? 'L' : r ? 'R' : '-';
}

// Which way the creature turns: the turn settles (a third of a second from one side to the
// other), then is measured.
async function turning() {
  await sleep(340);
  const before = await heading();
  await sleep(160);
  const turned = ((await heading()) - before + 540) % 360 - 180; // degrees, counter-clockwise
  return turned > 12 ? 'L' : turned < -12 ? 'R' : Math.abs(turned) < 2 ? '-' : `unclear (${turned.toFixed(1)}°)`;
}

test('the sound starts on the first touch, on no button, under the default autoplay rule', { timeout: 60000 }, async () => {
  await page.goto(server.url + '?trace=1&seed=1405', { waitUntil: 'load' });
  await until(`(() => { try { return Module.FS.readFile('/tmp/bitcave-trace.jsonl', { encoding: 'utf8' }).includes('"gameState":"MainMenu"'); } catch (e) { return false; } })()`, 'the main menu');
  await until('bitcaveAudio.length > 0', 'the audio context');
  assert.equal(await peek('navigator.userActivation.hasBeenActive'), false, 'nothing has touched the page yet');
  await sleep(300);
  assert.deepEqual(await peek('bitcaveAudio.map((c) => c.state)'), ['suspended'], 'the browser holds the sound back');
  // Between the name and PLAY: nothing there takes a touch.
  await touch('touchStart', [{ id: 1, x: VW / 2, y: VH * 0.12 }]);
  await sleep(60);
  await touch('touchEnd', [{ id: 1, x: VW / 2, y: VH * 0.12 }]);
  await until(`bitcaveAudio.every((c) => c.state === 'running')`, 'the sound to run', 5000);
});

test('a touch the browser cancels clicks nothing', { timeout: 30000 }, async () => {
  const from = (await trace(page)).length;
  const play = await waitWidget(page, 'playButton');
  await touch('touchStart', [{ id: 5, x: play.cx, y: play.cy }]);
  await sleep(100);
  await touch('touchCancel', []);
  await sleep(800);
  assert.ok(!(await trace(page)).slice(from).some((l) => l.event === 'Spawning'), 'PLAY started a round');
  assert.equal((await widget(page, 'playButton')).fingers, 0);
});

// Each run keeps a finger down, so the creature circles; after each step the control the game
// holds is read, after the last also the creature's turn. A run the creature does not live
// through (it may meet the cave's wall) is played again in the next round.
const RUNS = [
  ['left, right, left lifted', [
    ['left down', () => press(1, 'L'), 'L'],
    ['right down', () => press(2, 'R'), 'R'],
    ['left lifted', () => lift(1), 'R']]],
  ['right, left, right lifted', [
    ['right down', () => press(1, 'R'), 'R'],
    ['left down', () => press(2, 'L'), 'L'],
    ['right lifted', () => lift(1), 'L']]],
  ['quick taps of one side while holding the other', [
    ['left down', () => press(1, 'L'), 'L'],
    ['three 50 ms taps on the right', async () => {
      for (let i = 0; i < 3; ++i) { await press(10 + i, 'R'); await sleep(50); await lift(10 + i); await sleep(50); }
    }, 'L']]],
  ['a finger sliding across the middle', [
    ['left down', () => press(1, 'L'), 'L'],
    ['slid to the right half', () => slide(1, 'R'), 'R'],
    ['and back', () => slide(1, 'L'), 'L']]],
  ['three fingers', [
    ['left down', () => press(1, 'L'), 'L'],
    ['right down', () => press(2, 'R'), 'R'],
    ['a third, on the left', () => press(3, 'L'), 'L'],
    ['the third lifted', () => lift(3), 'R'],
    ['the second lifted', () => lift(2), 'L']]],
  ['a touch cancelled by the browser', [
    ['right down', () => press(1, 'R'), 'R'],
    ['left down', () => press(2, 'L'), 'L'],
    ['the browser cancels both', () => cancelAll(), '-']]],
];

async function toReady(from) {
  for (const name of ['playButton', 'replayButton']) {
    const w = await widget(page, name);
    if (w && w.shown) {
      await sleep(300);
      const now = await waitWidget(page, name);
      await touch('touchStart', [{ id: 99, x: now.cx, y: now.cy }]);
      await touch('touchEnd', [{ id: 99, x: now.cx, y: now.cy }]);
      return waitTrace(page, (l) => l.event === 'Ready', 'the round to be ready', 20000, from);
    }
  }
  throw new Error('neither PLAY nor AGAIN shows');
}

for (const [runName, steps] of RUNS) {
  test(`fingers steer by the newest down: ${runName}`, { timeout: 120000 }, async () => {
    let seen;
    for (let attempt = 0; attempt < 6; ++attempt) {
      await Promise.race([waitWidget(page, 'playButton', 60000), waitWidget(page, 'replayButton', 60000)]);
      const from = (await trace(page)).length;
      await toReady(from);
      seen = [];
      for (const [name, act, want] of steps) {
        await act();
        seen.push({ name, want, held: await held() });
      }
      seen.at(-1).turn = await turning();
      if (down.size) { down.clear(); await touch('touchEnd', []); }
      const lived = !(await trace(page)).slice(from).some((l) => l.event === 'Ending');
      // The creature swims on straight until it meets the cave: the score screen comes.
      await waitTrace(page, (l) => l.event === 'Ending', 'the round to end', 60000, from);
      if (lived) break;
      seen = null;
    }
    assert.ok(seen, 'the creature died during every try');
    const what = JSON.stringify(seen, null, 1);
    for (const s of seen) assert.equal(s.held, s.want, what);
    assert.equal(seen.at(-1).turn, seen.at(-1).want, what);
  });
}

test('nothing went to the console', () => {
  assert.deepEqual(problems, []);
});
