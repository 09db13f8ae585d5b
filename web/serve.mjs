// Serves the page's folder to this machine alone (the loopback address), for a browser
// here: `node web/serve.mjs FOLDER [PORT]` prints the address and serves until stopped.
// The tests serve their folders through serve() the same way.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  // The type that lets the browser compile the program while it downloads.
  '.wasm': 'application/wasm',
  '.bmp': 'image/bmp',
};

// Resolves to { url, close() } once the folder is served on port (0: any free one).
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    try {
      // Only files inside the folder: a path that climbs out of it is not there.
      const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      const file = resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
      if (!file.startsWith(root + sep))
        throw new Error('outside the folder');
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolved, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => {
      resolved({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((closed) => server.close(closed)),
      });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const served = await serve(folder, Number(port ?? 0));
  console.log(`fishtank is at ${served.url} (Ctrl+C stops the server)`);
}
