// Keeps the page's own files (page-files.json, as the build names them) in the browser,
// so that once visited the page starts without a network. Served, a file comes from the
// server as long as it answers, and its copy here is replaced by what came: a new build
// is what the page runs, online, and what it keeps for offline use. Only when the
// server cannot be reached is the copy used.
//
// The page registers it as service-worker.js?limit=N: no more than N bytes of a file
// are kept (the most the program reads of a picture), so that a huge file on the server
// never becomes a huge copy in the browser.
'use strict';

const cacheName = 'fishtank';
const limit = Number(new URL(self.location.href).searchParams.get('limit'));
const scope = new URL(self.registration.scope);

// The name of the page's file at url, or '' for anything else; the folder's own address
// is index.html, as the server has it.
function pageName(url) {
  const address = new URL(url);
  if (address.origin !== scope.origin || !address.pathname.startsWith(scope.pathname))
    return '';
  return address.pathname.slice(scope.pathname.length) || 'index.html';
}

// A response worth keeping: a whole file, no larger than the limit. A response that does
// not say its length is read here, up to the limit, and kept only if it ended there.
async function keepable(response) {
  if (!response.ok || response.type !== 'basic')
    return null;
  const announced = response.headers.get('Content-Length');
  if (announced !== null)
    return Number(announced) <= limit ? response : null;
  const reader = response.body.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done)
      break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      return null;
    }
    parts.push(value);
  }
  return new Response(new Blob(parts), { status: response.status, statusText: response.statusText,
    headers: response.headers });
}

// A response not kept is not read either: its body is let go at once.
async function keep(cache, name, response) {
  const kept = await keepable(response);
  if (kept)
    await cache.put(name, kept);
  else if (!response.bodyUsed)
    await response.body?.cancel();
}

// Every file of the page, before this worker takes over: a file the server lacks (a
// picture left out) is not kept; a server that cannot be reached fails the install, and
// the worker before this one (if any) goes on.
async function keepAll() {
  const listed = await fetch('page-files.json', { cache: 'no-store' });
  if (!listed.ok)
    throw new Error(`page-files.json: ${listed.status}`);
  const names = (await listed.json()).filter((name) => name !== 'service-worker.js');
  const cache = await caches.open(cacheName);
  await Promise.all(names.map(async (name) => keep(cache, name, await fetch(name, { cache: 'no-store' }))));
  // Files of an older page that this one no longer has.
  for (const request of await cache.keys())
    if (!names.includes(pageName(request.url)))
      await cache.delete(request);
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepAll().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// The server's answer, kept for later; the kept copy when there is none.
async function answer(event, name) {
  const cache = await caches.open(cacheName);
  let response;
  try {
    response = await fetch(event.request);
  } catch (error) {
    const kept = await cache.match(name);
    if (kept)
      return kept;
    throw error;
  }
  if (response.ok && event.request.method === 'GET')
    event.waitUntil(keep(cache, name, response.clone()));
  return response;
}

self.addEventListener('fetch', (event) => {
  const name = pageName(event.request.url);
  if (name && name !== 'service-worker.js' && ['GET', 'HEAD'].includes(event.request.method))
    event.respondWith(answer(event, name));
});
