// Keeps this build of the game for offline play. The build writes its id and its files below;
// a new build is a new script, which the browser installs at the next visit: it fetches the
// new files, takes over at once and drops the old build's copy.
"use strict";
const BUILD = "/*boxhaul-build*/";
const FILES = /*boxhaul-cache-files*/[];
const CACHE = "boxhaul-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("boxhaul-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page itself comes from the network while there is one, so that a new build is seen at
// once; its files carry their content in their names and come from the copy first.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(fetch(request, { cache: "no-cache" }).catch(() =>
      caches.open(CACHE).then((cache) => cache.match("./", { ignoreSearch: true }))));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
