// Runs a WebAssembly program on the tests' bare page in headless Chromium with V8
// writing what it compiles for perf (jit-PID.dump files in the working folder), so that
// perf can name and annotate the WebAssembly functions: bench/web/profile.sh runs it
// under perf record. Prints what the program prints; exits with its exit code.
//   node bench/web/profile.mjs PROGRAM.js
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname } from 'node:path';

import { serve } from '../../web/serve.mjs';

// The page tests' browser driver.
const { chromium } = createRequire(new URL('../../tests/web/package.json', import.meta.url))('playwright-core');

const [target] = process.argv.slice(2);
if (!target || !target.endsWith('.js')) {
  console.error('usage: node bench/web/profile.mjs PROGRAM.js');
  process.exit(2);
}
const name = basename(target, '.js');
const server = await serve(dirname(target), [basename(target), name + '.wasm']);
// One renderer, without a sandbox (perf follows it as a child of this process and V8
// writes its dump files), and V8's code left writable for the dump.
const browser = await chromium.launch({
  executablePath: process.env.FISHTANK_CHROMIUM ?? '/usr/bin/chromium',
  chromiumSandbox: false,
  args: ['--disable-gpu', '--no-sandbox', '--no-zygote', '--renderer-process-limit=1',
    '--js-flags=--perf-prof --perf-prof-annotate-wasm --no-write-protect-code-memory'],
});
let code = 1;
try {
  const tab = await browser.newPage();
  const barePage = readFileSync(new URL('../../tests/web/program.html', import.meta.url));
  await tab.route('**/program.html*', (route) => route.fulfill({ body: barePage, contentType: 'text/html' }));
  tab.on('console', (message) => (message.type() === 'error' ? console.error : console.log)(message.text()));
  tab.on('pageerror', (error) => console.error(error.message));
  await tab.goto(server.url + 'program.html?' + new URLSearchParams([['program', name]]));
  await tab.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: 0 });
  const ended = await tab.evaluate(() => document.body.dataset.exitCode);
  code = /^[0-9]+$/.test(ended) ? Number(ended) : 1;
} catch (error) {
  console.error(`profile: ${error.message}`);
} finally {
  await browser.close();
  await server.close();
}
process.exit(code);
