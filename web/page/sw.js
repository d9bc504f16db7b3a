// The service worker: keeps this version of the game (the page, its script, the hashed large
// files, the manifest and icons) so the next visit starts from the cache and plays offline.
// web/publish.js writes VERSION and FILES. A new build changes this file; the browser sees that
// when it checks for an update (on each visit), installs the new version beside the old one,
// then takes over and drops the old cache.
"use strict";
const VERSION = "dev";
const FILES = [];
const CACHE = `tavernola-${VERSION}`;
// How long a visit waits for the network's page before it starts from the cached one.
const PAGE_WAIT_MS = 3000;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tavernola-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The page from the network when it answers (a 304 costs a few hundred bytes), so a new version
// shows at once; offline, or when it is slow to answer, from the cache. The cached page stays
// the one of this version, whose files the cache holds.
async function page(request) {
  const cached = await caches.match("./", { cacheName: CACHE });
  const network = fetch(request);
  if (!cached) return network;
  const late = new Promise((resolve) => setTimeout(() => resolve(cached), PAGE_WAIT_MS));
  return Promise.race([network.catch(() => cached), late]);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(page(request));
    return;
  }
  // Everything else: the cached copy (a hashed name never changes), else the network.
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
