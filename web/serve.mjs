// Serves the page's folder to this machine alone (its loopback addresses), for a browser
// here: `node web/serve.mjs FOLDER [PORT]` prints the address and serves until stopped;
// without a port it takes the first free one from 8000 on. The tests serve their folders
// through serve() the same way.
//
// Only the files it is given are served, from the folder itself: the page's own (as the
// build names them in page-files.json), not the rest of a build folder. A file that is a
// link out of the folder is not there, and a request for another host name than this
// machine's own (a page elsewhere whose name was pointed at this address) is refused
// with a line that names the address to open.
import { createReadStream, readFileSync } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  // The type that lets the browser compile the program while it downloads.
  '.wasm': 'application/wasm',
  '.bmp': 'image/bmp',
};

// The loopback addresses, IPv4's first: a machine without IPv6 serves on IPv4 alone.
const addresses = ['127.0.0.1', '::1'];
// The names this machine answers to on them, as a browser writes them in Host.
const hostNames = ['localhost', '127.0.0.1', '[::1]'];

// The first port tried when none is given.
export const firstPort = 8000;

// A connection that carries nothing for this long is closed: a reader that stopped
// reading, or a browser keeping a connection it no longer uses.
const idleMilliseconds = 30000;

// The files of the page in folder, as the build names them.
export function pageFiles(folder) {
  return JSON.parse(readFileSync(join(folder, 'page-files.json'), 'utf8'));
}

// The file of folder (its real path, root) served at path, or null: one of files, a
// regular file inside the folder.
async function servedFile(root, files, path) {
  const name = path === '/' ? 'index.html' : path.slice(1);
  if (!files.has(name))
    return null;
  try {
    const file = await realpath(join(root, name));
    if (!file.startsWith(root + sep))
      return null;
    const found = await stat(file);
    return found.isFile() ? { file, size: found.size } : null;
  } catch {
    return null;
  }
}

// Listens with server on address and port; resolves to false where the address is not
// this machine's (no IPv6), rejects on any other failure.
function listen(server, address, port) {
  return new Promise((listening, failed) => {
    const fail = (error) => {
      server.off('listening', succeed);
      if (address !== addresses[0] && ['EADDRNOTAVAIL', 'EAFNOSUPPORT'].includes(error.code))
        listening(false);
      else
        failed(error);
    };
    const succeed = () => {
      server.off('error', fail);
      listening(true);
    };
    server.once('error', fail);
    server.once('listening', succeed);
    server.listen({ port, host: address, ipv6Only: true });
  });
}

function closeAll(servers) {
  return Promise.all(servers.map((server) => new Promise((closed) => {
    if (!server.listening) {
      closed();
      return;
    }
    server.closeAllConnections();
    server.close(closed);
  })));
}

// Resolves to { url, port, close() } once files (names inside folder) are served on
// port on every loopback address: port 0 is any free one, and with firstFree the first
// port from port on that is free on all of them. index.html is also the folder's own
// address. idleMilliseconds: how long a connection may carry nothing.
export async function serve(folder, files, { port = 0, firstFree = false, idle = idleMilliseconds } = {}) {
  const root = await realpath(resolve(folder));
  const served = new Set(files);
  let hosts = new Set();
  let own = '';
  const answer = async (request, response) => {
    if (!hosts.has(request.headers.host)) {
      response.writeHead(421, { 'Content-Type': 'text/plain; charset=utf-8' })
        .end(`This is fishtank's server for this machine alone: open ${own}\n`);
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, own).pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const found = await servedFile(root, served, path);
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(found.file)] ?? 'application/octet-stream',
      'Content-Length': found.size,
      'Cache-Control': 'no-store',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    // Streamed: a large file is never held whole, and a reader that stops early (the
    // page reads no more of a picture than the program would) stops the reading here.
    await pipeline(createReadStream(found.file), response).catch(() => response.destroy());
  };

  for (let tried = port; ; ++tried) {
    const servers = [];
    try {
      let chosen = tried;
      for (const address of addresses) {
        const server = createServer({ requestTimeout: idle, headersTimeout: idle, keepAliveTimeout: idle }, answer);
        server.setTimeout(idle);
        if (await listen(server, address, chosen))
          servers.push(server);
        chosen = server.address()?.port ?? chosen;
      }
      const at = servers[0].address().port;
      hosts = new Set(hostNames.map((name) => `${name}:${at}`));
      own = `http://localhost:${at}/`;
      return { url: own, port: at, close: () => closeAll(servers) };
    } catch (error) {
      await closeAll(servers);
      // Any free port (0) may be free on one address and taken on the other.
      if (error.code !== 'EADDRINUSE' || !(firstFree || port === 0) || tried >= 65535)
        throw error;
      if (port === 0)
        tried = -1;
    }
  }
}

// What went wrong when serving from the command line, in a line.
function explain(error, folder, port) {
  if (error.code === 'EADDRINUSE')
    return `port ${port} is taken on this machine: give another, or none for the first free one from ${firstPort}`;
  if (error.code === 'EACCES')
    return `port ${port} may not be used by this user: give one from 1024 on`;
  if (error.code === 'ENOENT' && error.path?.endsWith('page-files.json'))
    return `${folder} holds no built page (no page-files.json): build it first, as scripts/run-web.sh does`;
  if (error.code === 'ENOENT')
    return `there is no folder ${folder}`;
  if (error.code === 'ENOTDIR')
    return `${folder} is not a folder`;
  return error.message;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port, ...more] = process.argv.slice(2);
  const fail = (line, code = 1) => {
    console.error(`serve.mjs: ${line}`);
    process.exit(code);
  };
  if (!folder || more.length > 0)
    fail('usage: node web/serve.mjs FOLDER [PORT]', 2);
  if (port !== undefined && !/^[0-9]{1,5}$/.test(port) || Number(port) < 1 || Number(port) > 65535)
    fail(`${port} is not a port: give a number from 1 to 65535`, 2);
  try {
    const stated = await stat(folder);
    if (!stated.isDirectory())
      throw Object.assign(new Error(), { code: 'ENOTDIR' });
    const served = await serve(folder, pageFiles(folder),
      port === undefined ? { port: firstPort, firstFree: true } : { port: Number(port) });
    console.log(`fishtank is at ${served.url} (Ctrl+C stops the server)`);
  } catch (error) {
    fail(explain(error, folder, port ?? firstPort));
  }
}
