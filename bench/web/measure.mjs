// Measures the browser build in headless chromium (not a test: numbers for people).
//   node bench/web/measure.mjs        after scripts/web.sh and tests/web/run.sh (for puppeteer-core)
//   node bench/web/measure.mjs [--rounds N] [DIST...]
// DIST: deploy folders to measure (build/web/dist when none is named); with several, or more than
// one round, the loads alternate between them round by round (a shared machine slows them alike)
// and each figure printed is the median over the rounds.
// Load: time to the loading screen, to every byte of the script, module and data fetched, to
// the game started (the module instantiated; the scene files read, the window and the boot scene
// made, in tasks after main; the frame loop set up), the first frame and the menu on a fresh visit; the longest main-thread task after the
// first paint and the blocking time (what every task after the first paint, up to the menu, ran
// over 50 ms: Lighthouse's total blocking time, measured rather than simulated); the menu on a
// repeat visit. At 9 Mbit/s + 60 ms and at 1.6 Mbit/s + 150 ms with the CPU 4x slower (CDP
// emulation).
// Frame rate: animation frames a second of the game (menu and a round) over those of a page that
// only clears a canvas of the same size, in the same browser, at pixel ratio 3, with and without
// 4x CPU throttling. Memory: the module's linear memory and the bytes of every texture uploaded.
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { PHONE, phonePage, root, sleep, startBrowser, startServer, tapWidget, trace, waitTrace, waitWidget } from '../../tests/web/browser.mjs';

const PROFILES = [
  { name: '9 Mbit/s + 60 ms', down: 9e6, latency: 60, cpu: 1 },
  { name: '1.6 Mbit/s + 150 ms, 4x CPU', down: 1.6e6, latency: 150, cpu: 4 },
];

// Counts texture bytes as they are uploaded (level 0 of each texture, 4 bytes a pixel).
const TEXTURE_COUNTER = `(() => {
  const sizes = new Map();
  window.bitcaveTextureBytes = () => [...sizes.values()].reduce((a, b) => a + b, 0);
  for (const C of [WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
    const bound = new WeakMap();
    const bind = C.prototype.bindTexture, upload = C.prototype.texImage2D, del = C.prototype.deleteTexture;
    C.prototype.bindTexture = function (t, tex) { bound.set(this, tex); return bind.apply(this, arguments); };
    C.prototype.deleteTexture = function (tex) { sizes.delete(tex); return del.apply(this, arguments); };
    C.prototype.texImage2D = function (target, level, fmt, w, h) {
      const tex = bound.get(this);
      if (level === 0 && tex && typeof w === 'number' && arguments.length >= 9) sizes.set(tex, w * h * 4);
      return upload.apply(this, arguments);
    };
  }
})();`;

// Long tasks of the main thread, from the start of the page.
const LONG_TASKS = `(() => {
  window.bitcaveLongTasks = [];
  try {
    new PerformanceObserver((list) => list.getEntries().forEach((e) => bitcaveLongTasks.push([e.startTime, e.duration])))
      .observe({ type: 'longtask', buffered: true });
  } catch (e) {}
})();`;

async function menuTime(page, start) {
  while (Date.now() - start < 120000) {
    if ((await trace(page)).some((l) => l.gameState === 'MainMenu')) return page.evaluate(() => performance.now());
    await sleep(50);
  }
  return null;
}

// A first visit (nothing cached), then a repeat visit (the service worker's cache) in the same
// profile, both under the profile's network and CPU.
async function load(browser, url, profile) {
  const context = await browser.createBrowserContext(); // its own cache and service worker
  const page = await context.newPage();
  await page.emulate(PHONE);
  await page.evaluateOnNewDocument(LONG_TASKS);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: profile.latency, downloadThroughput: profile.down / 8, uploadThroughput: profile.down / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  const start = Date.now();
  await page.goto(url + '?trace=1', { waitUntil: 'domcontentloaded' });
  const menu = await menuTime(page, start);
  const marks = await page.evaluate((menu) => {
    const at = (name) => performance.getEntriesByName(name)[0]?.startTime;
    const after = bitcaveLongTasks.filter(([t]) => t >= (at('first-contentful-paint') || 0));
    return {
      paint: at('first-contentful-paint'), fetched: at('bitcave-fetched'), started: at('bitcave-started'),
      frame: at('bitcave-first-frame'),
      longest: Math.max(0, ...after.map(([, d]) => d)),
      blocking: after.filter(([t]) => t < menu).reduce((sum, [, d]) => sum + Math.max(0, d - 50), 0),
    };
  }, menu);
  const firstBytes = bytes;
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 }).catch(() => {});
  await sleep(1000);
  const again = Date.now();
  await page.goto(url + '?trace=1', { waitUntil: 'domcontentloaded' });
  const repeat = await menuTime(page, again);
  await context.close();
  return { profile: profile.name, loadingScreenMs: Math.round(marks.paint), fetchedMs: Math.round(marks.fetched),
           startedMs: Math.round(marks.started), firstFrameMs: Math.round(marks.frame),
           menuMs: Math.round(menu), longestTaskAfterPaintMs: Math.round(marks.longest),
           blockingMs: Math.round(marks.blocking),
           repeatMenuMs: Math.round(repeat), transferKB: Math.round(firstBytes / 1000) };
}

async function rate(page, ms) {
  return page.evaluate((ms) => new Promise((done) => {
    let frames = 0, first = null;
    const tick = (t) => {
      if (first === null) first = t; else frames++;
      if (t - first < ms) requestAnimationFrame(tick); else done(frames * 1000 / (t - first));
    };
    requestAnimationFrame(tick);
  }), ms);
}

async function frameRates(browser, url, cpu) {
  const { page } = await phonePage(browser);
  await page.evaluateOnNewDocument(TEXTURE_COUNTER);
  const cdp = await page.createCDPSession();
  await page.goto(url + '?trace=1&seed=77');
  await waitWidget(page, 'playButton', 60000);
  await sleep(1500);
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const menu = await rate(page, 4000);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await tapWidget(page, 'playButton');
  await waitTrace(page, (l) => l.event === 'Ready', 'ready', 30000);
  await page.touchscreen.touchStart(2, 800);
  await waitTrace(page, (l) => l.event === 'Playing', 'playing', 10000);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const play = await rate(page, 2500); // holding one side: the creature circles
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.touchscreen.touchEnd();
  const memory = await page.evaluate(() => ({ module: Module.HEAP8.buffer.byteLength, textures: bitcaveTextureBytes() }));
  await page.close();

  const clear = await browser.newPage();
  await clear.emulate(PHONE);
  await clear.setContent(`<body style="margin:0"><canvas id=c width=${size[0]} height=${size[1]} style="width:100vw;height:100vh;display:block"></canvas><script>
    const gl = c.getContext('webgl'); (function f(t) { gl.clearColor((t / 1000) % 1, 0.2, 0.3, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(f); })(0);
  </script></body>`);
  const ccdp = await clear.createCDPSession();
  await sleep(500);
  await ccdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const base = await rate(clear, 4000);
  await clear.close();
  return { cpu, canvas: size.join('x'), clearFps: +base.toFixed(1), menuFps: +menu.toFixed(1), playFps: +play.toFixed(1),
           menuRatio: +(menu / base).toFixed(3), playRatio: +(play / base).toFixed(3),
           moduleMiB: +(memory.module / 1048576).toFixed(1), texturesMiB: +(memory.textures / 1048576).toFixed(1) };
}

// Sizes of a deploy folder's files, raw and as sent compressed (the .gz and .br twins).
function folderSizes(dist) {
  const sizes = { raw: 0, gzip: 0, brotli: 0, moduleBrotli: 0 };
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const file = path.join(dir, name);
      if (statSync(file).isDirectory()) { walk(file); continue; }
      const bytes = statSync(file).size;
      if (name.endsWith('.gz')) sizes.gzip += bytes;
      else if (name.endsWith('.br')) { sizes.brotli += bytes; if (name.endsWith('.wasm.br')) sizes.moduleBrotli += bytes; }
      else sizes.raw += bytes;
    }
  };
  walk(dist);
  return sizes;
}

function median(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[(sorted.length - 1) >> 1] : null;
}

// Each key's median over the runs (numbers only; the rest from the first run).
function medians(runs) {
  const out = { ...runs[0] };
  for (const key of Object.keys(out)) if (typeof out[key] === 'number') out[key] = median(runs.map((r) => r[key]));
  if (runs.length > 1) out.rounds = runs.length;
  return out;
}

const args = process.argv.slice(2);
let rounds = 1;
const dists = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--rounds') rounds = Math.max(1, Number(args[++i]) || 1);
  else dists.push(path.resolve(args[i]));
}
if (!dists.length) dists.push(path.join(root, 'build/web/dist'));
const shown = (dist) => { const inside = path.relative(root, dist); return inside.startsWith('..') ? dist : inside; };
const named = (dist, result) => (dists.length > 1 ? { dist: shown(dist), ...result } : result);

const servers = await Promise.all(dists.map((dist) => startServer(dist)));
const chrome = await startBrowser();
try {
  for (const dist of dists) {
    const sizes = folderSizes(dist);
    console.log(`transfer${dists.length > 1 ? ' ' + shown(dist) : ''}: ${(sizes.raw / 1000).toFixed(0)} KB raw, ${(sizes.gzip / 1000).toFixed(0)} KB gzip, ${(sizes.brotli / 1000).toFixed(0)} KB brotli (all files of the deploy folder; the module ${(sizes.moduleBrotli / 1000).toFixed(0)} KB brotli)`);
  }
  for (const p of PROFILES) {
    const runs = dists.map(() => []);
    for (let r = 0; r < rounds; r++)
      for (let i = 0; i < dists.length; i++) runs[i].push(await load(chrome.browser, servers[i].url, p));
    dists.forEach((dist, i) => console.log('load', JSON.stringify(named(dist, medians(runs[i])))));
  }
  for (const cpu of [1, 4])
    for (let i = 0; i < dists.length; i++)
      console.log('frames', JSON.stringify(named(dists[i], await frameRates(chrome.browser, servers[i].url, cpu))));
} finally {
  await chrome.close();
  servers.forEach((server) => server.stop());
}
