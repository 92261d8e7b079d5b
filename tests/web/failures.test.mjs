// Where the game cannot start, the page says why instead of waiting for ever.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { phonePage, startBrowser, startServer } from './browser.mjs';

let server, chrome;
before(async () => { server = await startServer(); chrome = await startBrowser(); });
after(async () => { if (chrome) await chrome.close(); if (server) server.stop(); });

async function messageFor(prepare) {
  const { page } = await phonePage(chrome.browser);
  try {
    await prepare(page);
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none', { timeout: 20000 });
    return await page.evaluate(() => ({
      text: document.getElementById('message-text').textContent,
      loading: getComputedStyle(document.getElementById('loading')).display,
    }));
  } finally {
    await page.close();
  }
}

const cases = [
  { name: 'no WebAssembly', expect: /no WebAssembly/,
    prepare: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }) },
  { name: 'no WebGL', expect: /WebGL is missing/,
    prepare: (page) => page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    }) },
  { name: 'the module cannot be fetched', expect: /could not be loaded \(bitcave\.wasm answered 404\)/,
    prepare: async (page) => {
      await page.setRequestInterception(true);
      page.on('request', (r) => (/\.wasm$/.test(r.url()) ? r.respond({ status: 404, body: '' }) : r.continue()));
    } },
  { name: 'the module aborts', expect: /The game stopped/,
    prepare: (page) => page.evaluateOnNewDocument(() => {
      // A module that cannot be compiled aborts the runtime.
      WebAssembly.instantiate = () => Promise.reject(new Error('broken module'));
    }) },
];

for (const c of cases) {
  test(`${c.name}: the page says so`, { timeout: 40000 }, async () => {
    const shown = await messageFor(c.prepare);
    assert.match(shown.text, c.expect);
    assert.equal(shown.loading, 'none');
  });
}
