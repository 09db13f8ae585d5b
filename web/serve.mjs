// Serves the page's folder to this machine alone (the loopback address), for a browser
// here: `node web/serve.mjs FOLDER [PORT]` prints the address and serves until stopped.
// The tests serve their folders through serve() the same way.
//
// Only the files it is given are served, from the folder itself: the page's own (as the
// build names them in page-files.json), not the rest of a build folder. A file that is a
// link out of the folder is not there, and a request for another host name (a page
// elsewhere whose name was pointed at this address) is refused.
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
  // The type that lets the browser compile the program while it downloads.
  '.wasm': 'application/wasm',
  '.bmp': 'image/bmp',
};

const address = '127.0.0.1';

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
    if (!file.startsWith(root + sep) || !(await stat(file)).isFile())
      return null;
    return file;
  } catch {
    return null;
  }
}

// Resolves to { url, close() } once files (names inside folder) are served on port (0:
// any free one). index.html is also the folder's own address.
export async function serve(folder, files, port = 0) {
  const root = await realpath(resolve(folder));
  const served = new Set(files);
  let host = '';
  const server = createServer(async (request, response) => {
    if (request.headers.host !== host) {
      response.writeHead(421).end();
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, `http://${host}`).pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = await servedFile(root, served, path);
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    // Streamed: a large file is never held whole, and a reader that stops early (the
    // page reads no more of a picture than the program would) stops the reading here.
    await pipeline(createReadStream(file), response).catch(() => response.destroy());
  });
  await new Promise((listening, failed) => {
    server.once('error', failed);
    server.listen(port, address, listening);
  });
  host = `${address}:${server.address().port}`;
  return {
    url: `http://${host}/`,
    close: () => new Promise((closed) => {
      server.closeAllConnections();
      server.close(closed);
    }),
  };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const served = await serve(folder, pageFiles(folder), Number(port ?? 0));
  console.log(`fishtank is at ${served.url} (Ctrl+C stops the server)`);
}
