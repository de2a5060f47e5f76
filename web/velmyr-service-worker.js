'use strict';
// The page's service worker: it serves the page's own files with the two headers that make the page
// cross-origin isolated (so that it may draw on threads) from any static host, and keeps them for use
// offline, in one cache per build. The build writes this file into the page's folder with the build's
// name (a digest of every file it lists) and its files filled in, so that a new build is a new worker,
// which fills its own cache and drops the older build's.
const kBuild = '@VELMYR_WEB_BUILD@';
const kFiles = '@VELMYR_WEB_FILES@'.split(' ');
const kIsolation = [['Cross-Origin-Opener-Policy', 'same-origin'], ['Cross-Origin-Embedder-Policy', 'require-corp']];

// The caches of this page's copy, named after its scope: another copy on the same host (another
// folder) keeps its own.
const kCachePrefix = 'velmyr ' + self.registration.scope + ' ';
const kCache = kCachePrefix + kBuild;
const kIndex = new URL('index.html', self.registration.scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    try {
      // From the server, never from the HTTP cache, which may still hold an older build's file.
      await cache.addAll(kFiles.map((file) => new Request(file, {cache: 'no-cache'})));
    } catch (error) {
      await caches.delete(kCache);
      throw error;
    }
    // The pages open now keep the program they have loaded; they are told that a new build came.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The file a request asks for, as the cache holds it: the folder itself is its index.html, and a
// query (the page's settings) names no other file.
function cacheKeyOf(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return url.href === self.registration.scope ? kIndex : url.href;
}

function isolated(response) {
  if (response.type === 'opaque' || response.type === 'opaqueredirect') return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of kIsolation) headers.set(name, value);
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

async function respond(request) {
  const cache = await caches.open(kCache);
  const kept = await cache.match(cacheKeyOf(request));
  return isolated(kept || await fetch(request));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  // Only the page's own folder: the rest of the host is none of this worker's business.
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(respond(request));
});
