// Keeps this version's files so the game starts at once, and offline, after the first visit.
// File names carry their content's hash: a page only ever asks for the script, module and data
// of its own version, so an old script never meets a new module. Everything, the page too,
// comes from this version's cache when it is there: a weak signal never keeps a player
// waiting. A new release comes as a new worker (this file changes with every version): the
// page asks for it at every start, it installs the new files beside the old ones, takes over
// at once, and the next start is the new version. The saves live in IndexedDB, never here.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;

// A versioned name always holds the same bytes, so the copy the page has just fetched into the
// browser's cache is the right one; the page's own names are checked with the server.
const VERSIONED = /\.[0-9a-f]{10}\.[a-z]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION)
    .then((cache) => cache.addAll(FILES.map((f) => VERSIONED.test(f) ? f : new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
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
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(page ? './index.html' : request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
