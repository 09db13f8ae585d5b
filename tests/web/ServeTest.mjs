// The page's server (web/serve.mjs) as anything on this machine meets it: it serves the
// page's own files from a build folder and nothing else there, answers only its own
// address, and follows no link out of the folder it serves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { firstPort, pageFiles, serve } from '../../web/serve.mjs';

const build = process.env.FISHTANK_WEB_BUILD;
const server = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));

// The status, type and body of the answer to a GET of path (as sent, not made
// canonical), with the Host header host (the server's own by default), asked of the
// server at address (its own name by default).
function get(served, path, host, address = new URL(served.url).hostname) {
  return new Promise((answered, failed) => {
    const headers = host ? { host } : {};
    const asked = request({ host: address, port: served.port, path, headers }, (response) => {
      let body = '';
      response.setEncoding('latin1');
      response.on('data', (part) => { body += part.length < 1000 ? part : ''; });
      response.on('end', () => answered({ status: response.statusCode, type: response.headers['content-type'], body }));
    });
    asked.on('error', failed);
    asked.end();
  });
}

// A folder of its own, removed when the test ends.
function folderFor(t, name) {
  const folder = mkdtempSync(join(tmpdir(), `fishtank-${name}-`));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  return folder;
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
    'page-files.json', 'fishtank.webmanifest', 'service-worker.js', 'fishtank-192.png', 'fishtank-512.png',
    'Fish1.bmp'])
    assert.ok(files.includes(name), `${name} is one of the page's files`);
  for (const name of files)
    assert.equal((await get(served, `/${name}`)).status, 200, name);
  const home = await get(served, '/');
  assert.deepEqual([home.status, home.type], [200, 'text/html; charset=utf-8']);
  assert.equal((await get(served, '/fishtank.wasm')).type, 'application/wasm');
  assert.equal((await get(served, '/fishtank.webmanifest')).type, 'application/manifest+json');
});

test('nothing else of the build folder is served, however it is asked for', async (t) => {
  const served = await serveBuild(t);
  for (const path of ['/CMakeCache.txt', '/without-runtime/fishtank.js',
    '/tests/system/system_tests.js', '/tests/system/system_tests.wasm', '/./CMakeCache.txt',
    '/%2e%2e/CMakeLists.txt', '/../CMakeLists.txt', '/x/../CMakeCache.txt', '/%2fetc%2fpasswd', '//etc/passwd',
    '/index.html%00', '/%E0%A4%A'])
    assert.ok([400, 404].includes((await get(served, path)).status), path);
});

// A page elsewhere whose host name is made to point at this machine must not read the
// page's files through the visitor's browser; it is told where the page is.
test('only this machine\'s own names are served, on both loopback addresses; any other host is refused', async (t) => {
  const served = await serveBuild(t);
  const port = served.port;
  for (const address of ['127.0.0.1', '::1'])
    for (const host of [`localhost:${port}`, `127.0.0.1:${port}`, `[::1]:${port}`])
      assert.equal((await get(served, '/index.html', host, address)).status, 200, `${host} at ${address}`);
  for (const host of ['attacker.example', `attacker.example:${port}`, `localhost:1`, `127.0.0.1:1`, `[::1]`,
    `127.0.0.1:${port}.attacker.example`, `localhost.:${port}`])
    assert.deepEqual(await get(served, '/index.html', host), { status: 421, type: 'text/plain; charset=utf-8',
      body: `This is fishtank's server for this machine alone: open http://localhost:${port}/\n` }, host);
});

// A connection that carries nothing is closed: one that never asks, and one that stops
// in the middle of asking. (A reader that stops reading an answer meets the same
// timer, but cannot see its connection close without reading on.)
const idleConnections = [
  { name: 'that asks nothing', ask: () => '' },
  { name: 'that stops in the middle of asking', ask: (port) => `GET /index.html HTTP/1.1\r\nHost: localhost:${port}\r\n` },
];

for (const idle of idleConnections)
  test(`a connection ${idle.name} is closed`, async (t) => {
    const served = await serve(folderFor(t, 'idle'), ['index.html'], { idle: 200 });
    t.after(() => served.close());
    const connection = connect({ host: '127.0.0.1', port: served.port });
    const closed = new Promise((ended) => connection.once('close', ended));
    connection.on('error', () => {});
    connection.resume();
    connection.write(idle.ask(served.port));
    await closed;
  });

// The command line, as a user meets it: what it says when it cannot serve, in one line,
// and the exit code.
function runServer(...args) {
  const run = spawn(process.execPath, [server, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  const said = { out: '', err: '' };
  run.stdout.on('data', (part) => { said.out += part; });
  run.stderr.on('data', (part) => { said.err += part; });
  return new Promise((ended) => run.on('close', (code) => ended({ code, ...said })));
}

const refusals = [
  { args: () => [], said: /^serve\.mjs: usage: node web\/serve\.mjs FOLDER \[PORT\]$/ },
  { args: () => [build, 'eighty'], said: /^serve\.mjs: eighty is not a port: give a number from 1 to 65535$/ },
  { args: () => [build, '70000'], said: /^serve\.mjs: 70000 is not a port/ },
  { args: (t) => [join(folderFor(t, 'gone'), 'gone')], said: /^serve\.mjs: there is no folder .*gone$/ },
  { args: (t) => [folderFor(t, 'empty')], said: /^serve\.mjs: .* holds no built page \(no page-files\.json\)/ },
  { args: (t, port) => [build, String(port)], said: /^serve\.mjs: port [0-9]+ is taken on this machine/ },
];

test('the command says in one line why it cannot serve, and exits with a failure', async (t) => {
  const taken = await serveBuild(t);
  for (const refusal of refusals) {
    const args = refusal.args(t, taken.port);
    const ran = await runServer(...args);
    assert.notEqual(ran.code, 0, args.join(' '));
    assert.equal(ran.out, '', args.join(' '));
    assert.match(ran.err, /^[^\n]*\n$/, `one line for ${args.join(' ')}: ${ran.err}`);
    assert.match(ran.err.trimEnd(), refusal.said);
  }
});

// Two servers started without a port: the first takes the first free port from 8000 on,
// the second one after it.
test('the command without a port serves on the first free one from 8000 on, and prints its address', async (t) => {
  const started = [];
  t.after(() => started.forEach((run) => run.kill()));
  const ports = [];
  for (let count = 0; count < 2; ++count) {
    const run = spawn(process.execPath, [server, build], { stdio: ['ignore', 'pipe', 'inherit'] });
    started.push(run);
    const [line] = await createInterface({ input: run.stdout })[Symbol.asyncIterator]().next().then((next) =>
      [next.value]);
    const address = /^fishtank is at http:\/\/localhost:([0-9]+)\/ \(Ctrl\+C stops the server\)$/.exec(line);
    assert.ok(address, line);
    ports.push(Number(address[1]));
    assert.equal((await get({ url: `http://localhost:${ports[count]}/`, port: ports[count] }, '/')).status, 200);
  }
  assert.ok(ports[0] >= firstPort && ports[1] > ports[0], ports.join(', '));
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
