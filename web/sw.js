// Keeps this version's files so the game starts offline after the first visit. File names carry
// their content's hash: a page only ever asks for the script, module and data of its own
// version, so an old script never meets a new module. The page itself is asked of the network
// first (a new version shows as soon as it is out) and comes from here when there is none.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('bitcave-') && k !== VERSION)
                                     .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.open(VERSION).then((cache) => cache.match('./index.html'))
        .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(VERSION).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
