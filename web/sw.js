// The game's service worker: on installing, it caches every file of its version (the page, the
// program, the data packs, the manifest and the icons; web/site.mjs writes their names in), so
// that the game starts and plays offline; then it answers from that cache only. A new version
// installs beside the old one, complete, and takes over only when the page asks, before its game
// starts (at the next start), so that no page ever mixes the files of two versions; the old
// version's cache is removed then.
'use strict';
const VERSION = /*CORVALIS_VERSION*/null;
const FILES = /*CORVALIS_FILES*/null;
const CACHE = 'corvalis-' + VERSION;
const PREFIX = 'corvalis-';

// A file whose name carries its content's hash is checked against it: a truncated or damaged
// download is never kept.
async function intact(url, response) {
  const m = /\.([0-9a-f]{16})\.[a-z]+$/.exec(new URL(url).pathname);
  if (!m) return true;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  return hex.startsWith(m[1]);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const file of FILES) {
      const url = new URL(file, self.registration.scope).href;
      if (await cache.match(url)) continue;
      // From the browser's HTTP cache when the page has just loaded it: no second download.
      const response = await fetch(url, {cache: file === './' ? 'no-cache' : 'default'});
      if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
      if (!(await intact(url, response))) throw new Error(`${file}: the file arrived damaged`);
      await cache.put(url, response);
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page asks a waiting version to take over (it reloads then, before its game starts).
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  else if (event.data === 'version' && event.source) event.source.postMessage({version: VERSION});
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // A retry after a damaged file goes to the network.
  if (request.cache === 'reload' || request.cache === 'no-store') return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Every page address of the scope is the cached page (with or without its query).
    const key = request.mode === 'navigate' ? new URL('./', self.registration.scope).href : url.href.split('#')[0];
    const cached = await cache.match(key, {ignoreSearch: request.mode === 'navigate'});
    return cached || fetch(request);
  })());
});
