// The deploy folder and its server: only served files, versioned names, precompressed twins,
// under the size budget, a module without tail calls, and the server's headers.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { root, startServer } from './browser.mjs';

const web = path.join(root, 'build/web');
const dist = path.join(web, 'dist');
let server;
before(async () => { server = await startServer(dist); });
after(() => server && server.stop());

function served(dir = dist, prefix = '') {
  return readdirSync(dir).flatMap((name) => statSync(path.join(dir, name)).isDirectory()
    ? served(path.join(dir, name), prefix + name + '/') : [prefix + name]);
}

test('the deploy folder holds the page, versioned files and their .br and .gz twins only', () => {
  const files = served().filter((f) => !/\.(br|gz)$/.test(f));
  for (const f of files) {
    assert.ok(['index.html', 'sw.js'].includes(f) || /\.[0-9a-f]{10}\.(js|wasm|data|png|webmanifest)$/.test(f), f);
    assert.ok(existsSync(path.join(dist, f + '.br')) && existsSync(path.join(dist, f + '.gz')), f);
  }
  for (const kind of ['js', 'wasm', 'data', 'webmanifest'])
    assert.equal(files.filter((f) => new RegExp('\\.[0-9a-f]{10}\\.' + kind + '$').test(f)).length, 1, kind);
});

test('a first visit sends under 1.0 MB with brotli', () => {
  const sizes = JSON.parse(readFileSync(path.join(web, 'sizes.json'), 'utf8'));
  assert.ok(sizes.brotli < 1000000, `${sizes.brotli} bytes`);
});

test('the module has no tail calls', () => {
  const wasm = path.join(web, 'bitcave.wasm');
  const code = execFileSync('wasm-objdump', ['-d', wasm], { encoding: 'utf8', maxBuffer: 1 << 30 });
  assert.ok(code.includes(' call '), 'the disassembly is empty');
  assert.ok(!/\breturn_call(_indirect|_ref)?\b/.test(code), 'return_call found');
  // wabt's validator knows no tail calls unless told (--enable-tail-call): the module is valid
  // for an engine without them. It uses WebAssembly's exceptions, which must be switched on.
  execFileSync('wasm-validate', ['--enable-exceptions', wasm]);
});

test('the server sends precompressed files with cache headers and nothing else', async () => {
  const page = await fetch(server.url, { headers: { 'Accept-Encoding': 'br, gzip' } });
  assert.equal(page.status, 200);
  assert.equal(page.headers.get('content-encoding'), 'br');
  assert.equal(page.headers.get('cache-control'), 'no-cache');
  const html = await page.text();
  const script = /"bitcave\.js":\{"url":"([^"]+)"/.exec(html)[1];
  const js = await fetch(server.url + script, { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(js.headers.get('content-encoding'), 'gzip');
  assert.match(js.headers.get('cache-control'), /immutable/);
  const plain = await fetch(server.url + 'sw.js', { headers: { 'Accept-Encoding': 'identity' } });
  assert.equal(plain.headers.get('content-encoding'), null);
  assert.equal(plain.headers.get('cache-control'), 'no-cache');
  for (const missing of ['icons/', 'CMakeCache.txt', '../web/dist.py', 'favicon.ico', '.ninja_log'])
    assert.equal((await fetch(server.url + missing)).status, 404, missing);
});

test('the page by web conventions: zoom allowed, the loading icon sized and first, an iOS launch image', () => {
  const page = readFileSync(path.join(dist, 'index.html'), 'utf8');
  const viewport = /<meta name="viewport" content="([^"]+)"/.exec(page)[1];
  assert.doesNotMatch(viewport, /user-scalable=no|maximum-scale/);
  assert.match(page, /#canvas \{[^}]*touch-action: none/);
  assert.match(page, /\.screen \{[^}]*user-select: none/);
  // The loading icon at its shown size, one and two pixels a point (the game's own cap).
  assert.match(page, /<img src="icons\/icon-112\.[0-9a-f]{10}\.png" srcset="icons\/icon-224\.[0-9a-f]{10}\.png 2x"[^>]*width="112" height="112"[^>]*fetchpriority="high"/);
  assert.match(page, /<link rel="apple-touch-startup-image" href="icons\/icon-512\.[0-9a-f]{10}\.png">/);
  assert.match(page, /<meta name="apple-mobile-web-app-status-bar-style" content="[a-z-]+">/);
});

test('the maskable icons are their own art, the any icons full bleed', () => {
  const page = readFileSync(path.join(dist, 'index.html'), 'utf8');
  const manifest = JSON.parse(readFileSync(path.join(dist, /href="(manifest\.[0-9a-f]{10}\.webmanifest)"/.exec(page)[1]), 'utf8'));
  for (const size of ['192x192', '512x512']) {
    const of = (purpose) => manifest.icons.filter((i) => i.sizes === size && i.purpose === purpose).map((i) => i.src);
    assert.equal(of('any').length, 1, size);
    assert.match(of('any')[0], /^icons\/icon-/);
    // bitcave_icons draws these inside the safe circle and refuses art that leaves it.
    assert.match(of('maskable')[0] || '', /^icons\/maskable-/, size);
  }
});
