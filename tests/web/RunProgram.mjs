// Runs a WebAssembly program that needs a page in headless Chromium and stands in for
// it as a process: it prints what the program prints and exits with the program's exit
// code, which the page keeps in document.body.dataset.exitCode.
//   node tests/web/RunProgram.mjs PROGRAM.js [ARGUMENTS...]   a program on a bare page
//   node tests/web/RunProgram.mjs FOLDER [PAGE]               a page of its own (index.html)
import { readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';

const [target, ...rest] = process.argv.slice(2);
if (!target) {
  console.error('usage: node tests/web/RunProgram.mjs PROGRAM.js [ARGUMENTS...] | FOLDER [PAGE]');
  process.exit(2);
}
const isProgram = target.endsWith('.js');
const folder = isProgram ? dirname(target) : target;
const page = isProgram
  ? 'program.html?' + new URLSearchParams([['program', basename(target, '.js')], ...rest.map((arg) => ['arg', arg])])
  : rest[0] ?? 'index.html';

// A program is its two files; a page of its own is served as the page it is.
const server = await serve(folder, isProgram ? [basename(target), basename(target, '.js') + '.wasm'] : [page]);
// FISHTANK_JS_FLAGS, if set, goes to the browser's JavaScript engine (bench/web/profile.sh).
const jsFlags = process.env.FISHTANK_JS_FLAGS ? [`--js-flags=${process.env.FISHTANK_JS_FLAGS}`] : [];
const browser = await chromium.launch({
  executablePath: process.env.FISHTANK_CHROMIUM ?? '/usr/bin/chromium',
  chromiumSandbox: false,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...jsFlags],
});
let code = 1;
try {
  const tab = await browser.newPage();
  // The bare page comes from here, whatever folder the program lies in.
  const barePage = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'program.html'));
  await tab.route('**/program.html*', (route) => route.fulfill({ body: barePage, contentType: 'text/html' }));
  tab.on('console', (message) => (message.type() === 'error' ? console.error : console.log)(message.text()));
  tab.on('pageerror', (error) => console.error(error.message));
  await tab.goto(server.url + page);
  await tab.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: 0 });
  const ended = await tab.evaluate(() => document.body.dataset.exitCode);
  code = /^[0-9]+$/.test(ended) ? Number(ended) : 1;
} catch (error) {
  console.error(`RunProgram: ${error.message}`);
} finally {
  await browser.close();
  await server.close();
}
process.exit(code);
