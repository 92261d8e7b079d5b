// Measures the browser build in headless chromium (not a test: numbers for people).
//   node bench/web/measure.mjs        after scripts/web.sh and tests/web/run.sh (for puppeteer-core)
// Load: time to the loading screen, to every byte of the script, module and data fetched, to
// main having run (the module instantiated, the scene files read, the window and the boot scene
// made), the first frame and the menu on a fresh visit; the longest main-thread task after the
// first paint and the blocking time (what every task after the first paint, up to the menu, ran
// over 50 ms: Lighthouse's total blocking time, measured rather than simulated); the menu on a
// repeat visit. At 9 Mbit/s + 60 ms and at 1.6 Mbit/s + 150 ms with the CPU 4x slower (CDP
// emulation).
// Frame rate: animation frames a second of the game (menu and a round) over those of a page that
// only clears a canvas of the same size, in the same browser, at pixel ratio 3, with and without
// 4x CPU throttling. Memory: the module's linear memory and the bytes of every texture uploaded.
import { readFileSync } from 'node:fs';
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
           mainRanMs: Math.round(marks.started), firstFrameMs: Math.round(marks.frame),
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

const server = await startServer();
const chrome = await startBrowser();
try {
  const sizes = JSON.parse(readFileSync(path.join(root, 'build/web/sizes.json'), 'utf8'));
  console.log(`transfer: ${(sizes.raw / 1000).toFixed(0)} KB raw, ${(sizes.gzip / 1000).toFixed(0)} KB gzip, ${(sizes.brotli / 1000).toFixed(0)} KB brotli (all files of the deploy folder)`);
  for (const p of PROFILES) console.log('load', JSON.stringify(await load(chrome.browser, server.url, p)));
  for (const cpu of [1, 4]) console.log('frames', JSON.stringify(await frameRates(chrome.browser, server.url, cpu)));
} finally {
  await chrome.close();
  server.stop();
}
