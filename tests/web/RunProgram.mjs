// Runs a WebAssembly program on its page in headless Chromium and stands in for it as a
// process: `node tests/web/RunProgram.mjs FOLDER [PAGE]` serves FOLDER, opens PAGE
// (index.html), prints what the program prints, and exits with the program's exit code,
// which the page keeps in document.body.dataset.exitCode.
import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';

const [folder, page = 'index.html'] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node tests/web/RunProgram.mjs FOLDER [PAGE]');
  process.exit(2);
}

const server = await serve(folder);
const browser = await chromium.launch({
  executablePath: process.env.FISHTANK_CHROMIUM ?? '/usr/bin/chromium',
  chromiumSandbox: false,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
let code = 1;
try {
  const tab = await browser.newPage();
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
