// The page's server (web/serve.mjs) as anything on this machine meets it: it serves the
// page's own files from a build folder and nothing else there, answers only its own
// address, and follows no link out of the folder it serves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { pageFiles, serve } from '../../web/serve.mjs';

const build = process.env.FISHTANK_WEB_BUILD;

// The status and type of the answer to a GET of path (as sent, not made canonical),
// with the Host header host (the server's own by default).
function get(served, path, host) {
  const url = new URL(served.url);
  return new Promise((answered, failed) => {
    const asked = request({ host: url.hostname, port: url.port, path, headers: host ? { host } : {} }, (response) => {
      response.resume();
      response.on('end', () => answered({ status: response.statusCode, type: response.headers['content-type'] }));
    });
    asked.on('error', failed);
    asked.end();
  });
}

// The build folder served as the page's server serves it.
async function serveBuild(t) {
  assert.ok(build, 'FISHTANK_WEB_BUILD names the web build folder');
  const served = await serve(build, pageFiles(build));
  t.after(() => served.close());
  return served;
}

test('the page\'s own files are served, with their types', async (t) => {
  const served = await serveBuild(t);
  const files = pageFiles(build);
  for (const name of ['index.html', 'page.js', 'page.css', 'program-files.js', 'fishtank.js', 'fishtank.wasm',
    'Fish1.bmp'])
    assert.ok(files.includes(name), `${name} is one of the page's files`);
  for (const name of files)
    assert.equal((await get(served, `/${name}`)).status, 200, name);
  assert.deepEqual(await get(served, '/'), { status: 200, type: 'text/html; charset=utf-8' });
  assert.equal((await get(served, '/fishtank.wasm')).type, 'application/wasm');
});

test('nothing else of the build folder is served, however it is asked for', async (t) => {
  const served = await serveBuild(t);
  for (const path of ['/CMakeCache.txt', '/page-files.json', '/without-runtime/fishtank.js',
    '/tests/system/system_tests.js', '/tests/system/system_tests.wasm', '/./CMakeCache.txt',
    '/%2e%2e/CMakeLists.txt', '/../CMakeLists.txt', '/x/../CMakeCache.txt', '/%2fetc%2fpasswd', '//etc/passwd',
    '/index.html%00', '/%E0%A4%A'])
    assert.ok([400, 404].includes((await get(served, path)).status), path);
});

// A page elsewhere whose host name is made to point at this machine must not read the
// page's files through the visitor's browser.
test('a request for any other host than the server\'s own address is refused', async (t) => {
  const served = await serveBuild(t);
  const port = new URL(served.url).port;
  for (const host of ['attacker.example', `attacker.example:${port}`, `localhost:${port}`, `127.0.0.1:1`,
    `127.0.0.1:${port}.attacker.example`])
    assert.equal((await get(served, '/index.html', host)).status, 421, host);
  assert.equal((await get(served, '/index.html', `127.0.0.1:${port}`)).status, 200);
});

test('a page file that is a link out of the folder is not served; one inside it is', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'fishtank-serve-'));
  const outside = mkdtempSync(join(tmpdir(), 'fishtank-outside-'));
  t.after(() => {
    rmSync(folder, { recursive: true, force: true });
    rmSync(outside, { recursive: true, force: true });
  });
  writeFileSync(join(outside, 'secret.txt'), 'not for the page');
  writeFileSync(join(folder, 'page.css'), 'body {}');
  symlinkSync(join(outside, 'secret.txt'), join(folder, 'index.html'));
  symlinkSync(outside, join(folder, 'Fish1.bmp'));
  symlinkSync('page.css', join(folder, 'page.js'));
  const served = await serve(folder, ['index.html', 'page.css', 'page.js', 'Fish1.bmp']);
  t.after(() => served.close());
  assert.equal((await get(served, '/index.html')).status, 404);
  assert.equal((await get(served, '/')).status, 404);
  assert.equal((await get(served, '/Fish1.bmp')).status, 404);
  assert.equal((await get(served, '/page.css')).status, 200);
  assert.equal((await get(served, '/page.js')).status, 200);
});
