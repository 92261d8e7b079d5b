// What one frame of the browser build costs (not a test: numbers for people).
//   node bench/web/frame.mjs [DIST...] [--rounds N]   after scripts/web.sh and tests/web/run.sh
//                                                    (for puppeteer-core); DIST: deploy folders
//                                                    (build/web/dist), visited in turn each round
// Main thread: how long the page's frame callback runs (the game's whole frame: input, logic,
// the draw list and its WebGL calls), timed around every animation-frame callback, on the menu
// and in a round, with the CPU as it is and 4x slower (CDP emulation): median and p99.
// GPU process: the processor time it spends a frame (its threads together, read from /proc), the
// game's against a page that only clears a canvas of the same size in the same browser.
// Each round loads each page anew; the figures are the medians over the rounds (3 unless told).
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { PHONE, phonePage, root, sleep, startBrowser, startServer, tapWidget, waitTrace, waitWidget } from '../../tests/web/browser.mjs';

// Deploy folders to compare (each round visits them in turn) and the rounds.
const args = process.argv.slice(2);
const roundsAt = args.indexOf('--rounds');
const rounds = roundsAt >= 0 ? Number(args.splice(roundsAt, 2)[1]) : 3;
const dists = (args.length ? args : [path.join(root, 'build/web/dist')]).map((d) => path.resolve(d));
const MEASURE_MS = 4000;

// Times every animation-frame callback of the page while bitcaveTiming is set.
const FRAME_TIMER = `(() => {
  window.bitcaveFrameMs = [];
  window.bitcaveTiming = false;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    const start = performance.now();
    try { callback(t); } finally { if (window.bitcaveTiming) bitcaveFrameMs.push(performance.now() - start); }
  });
})();`;

// Processor time of the browser's GPU process so far, ms (every thread of it).
function gpuProcessMs(browserPid) {
  const parents = new Map(); // pid -> parent pid, of every process
  for (const name of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try { parents.set(Number(name), Number(readFileSync(`/proc/${name}/stat`, 'utf8').split(') ')[1].split(' ')[1])); }
    catch (e) { /* gone meanwhile */ }
  }
  const under = (pid) => { for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === browserPid) return true; return false; };
  const tick = 10; // ms: USER_HZ is 100 on Linux
  for (const pid of parents.keys()) {
    if (!under(pid)) continue;
    let cmdline = '';
    try { cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch (e) { continue; }
    if (!cmdline.includes('--type=gpu-process')) continue;
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) * tick; // utime, stime
  }
  throw new Error('no GPU process under the browser');
}

const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.round(q * (s.length - 1)))] : NaN;
};
const median = (values) => quantile(values, 0.5);

// Frames of the page for a while: the callbacks' times and the GPU process's time a frame.
async function measure(page, pid, cdp, cpu) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await sleep(300);
  await page.evaluate(() => { bitcaveFrameMs.length = 0; bitcaveTiming = true; });
  const gpuStart = gpuProcessMs(pid);
  await sleep(MEASURE_MS);
  const gpu = gpuProcessMs(pid) - gpuStart;
  const ms = await page.evaluate(() => { bitcaveTiming = false; return bitcaveFrameMs.slice(); });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  return { frames: ms.length, median: median(ms), p99: quantile(ms, 0.99), gpuPerFrame: gpu / Math.max(ms.length, 1) };
}

async function gamePage(browser, url, pid) {
  const { page } = await phonePage(browser);
  await page.evaluateOnNewDocument(FRAME_TIMER);
  const cdp = await page.createCDPSession();
  await page.goto(url + '?trace=1&seed=77');
  await waitWidget(page, 'playButton', 60000);
  await sleep(1500);
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  const out = { size };
  for (const cpu of [1, 4]) out[`menu x${cpu}`] = await measure(page, pid, cdp, cpu);
  await tapWidget(page, 'playButton');
  await waitTrace(page, (l) => l.event === 'Ready', 'ready', 30000);
  await page.touchscreen.touchStart(2, 800); // holding one side: the creature circles
  await waitTrace(page, (l) => l.event === 'Playing', 'playing', 10000);
  for (const cpu of [1, 4]) out[`play x${cpu}`] = await measure(page, pid, cdp, cpu);
  await page.touchscreen.touchEnd();
  await page.close();
  return out;
}

async function clearPage(browser, size, pid) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  await page.setContent(`<body style="margin:0"><canvas id=c width=${size[0]} height=${size[1]} style="width:100vw;height:100vh;display:block"></canvas><script>${FRAME_TIMER}

    const gl = c.getContext('webgl'); (function f(t) { gl.clearColor((t / 1000) % 1, 0.2, 0.3, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(f); })(0);
  </script></body>`);
  const cdp = await page.createCDPSession();
  await sleep(500);
  const out = {};
  for (const cpu of [1, 4]) out[`clear x${cpu}`] = await measure(page, pid, cdp, cpu);
  await page.close();
  return out;
}

const servers = [];
for (const dist of dists) servers.push(await startServer(dist));
const chrome = await startBrowser();
try {
  const pid = chrome.browser.process().pid;
  const runs = dists.map(() => []);
  for (let r = 0; r < rounds; ++r)
    for (let d = 0; d < dists.length; ++d) {
      const game = await gamePage(chrome.browser, servers[d].url, pid);
      runs[d].push({ ...game, ...(await clearPage(chrome.browser, game.size, pid)) });
      console.log('round', r + 1, path.relative(root, dists[d]) || dists[d],
                  JSON.stringify(runs[d].at(-1), (k, v) => (typeof v === 'number' ? +v.toFixed(2) : v)));
    }
  for (let d = 0; d < dists.length; ++d) {
    const mine = runs[d];
    const keys = Object.keys(mine[0]).filter((k) => k !== 'size');
    const clearGpu = (cpu) => median(mine.map((x) => x[`clear x${cpu}`].gpuPerFrame));
    console.log(`\n${dists[d]}, canvas ${mine[0].size.join('x')}, medians of ${rounds} rounds:`);
    console.log('what          callback median ms  p99 ms  GPU process ms/frame  vs clear-only');
    for (const k of keys) {
      const m = (f) => median(mine.map((x) => x[k][f]));
      const cpu = k.endsWith('x4') ? 4 : 1;
      console.log(`${k.padEnd(14)}${m('median').toFixed(2).padStart(16)}${m('p99').toFixed(2).padStart(8)}` +
                  `${m('gpuPerFrame').toFixed(2).padStart(22)}${(m('gpuPerFrame') / clearGpu(cpu)).toFixed(2).padStart(14)}`);
    }
  }
} finally {
  await chrome.close();
  for (const s of servers) s.stop();
}
