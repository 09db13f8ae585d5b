// The program on its page in headless Chromium, as the desktop's in its window: the rate
// its caption shows, how often the meter ticks, the frames put on the canvas and the
// frames the browser shows against the frames drawn, and the processor time of the
// page's thread while the page is visible and while it is hidden (told so as a browser
// tells it). Prints a Markdown list.
// Usage: node bench/web/page.mjs FOLDER [SECONDS]   (FOLDER: a built page, as
// build-web-bench after bench/web/run.sh; SECONDS each way, default 10)
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';

import { pageFiles, serve } from '../../web/serve.mjs';

// The page tests' browser driver (npm ci in tests/web).
const { chromium } = createRequire(new URL('../../tests/web/package.json', import.meta.url))('playwright-core');

const [folder, seconds = '10'] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node bench/web/page.mjs FOLDER [SECONDS]');
  process.exit(2);
}
const span = Number(seconds) * 1000;

// Each new caption with its time, the animation frames (the frames the browser shows)
// and the pictures put on a canvas, counted from the page's start.
function watch() {
  const seen = { captions: [], shown: 0, put: 0, counting: true };
  window.fishtankBench = seen;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...picture) {
    ++seen.put;
    return put.apply(this, picture);
  };
  const frame = () => {
    ++seen.shown;
    if (seen.counting)
      requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  new MutationObserver(() => {
    const caption = document.querySelector('.window h1')?.textContent;
    if (caption?.startsWith('FPS = ') && caption !== seen.captions[seen.captions.length - 1]?.text)
      seen.captions.push({ time: performance.now(), text: caption });
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const served = await serve(folder, pageFiles(folder));
const browser = await chromium.launch({
  executablePath: process.env.FISHTANK_CHROMIUM ?? '/usr/bin/chromium',
  chromiumSandbox: false,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  const context = await browser.newContext();
  await context.addInitScript(watch);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  // The processor time of the page's thread, in seconds.
  const threadTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'ThreadTime').value;
  await page.goto(served.url);
  await page.waitForFunction(() => fishtankBench.captions.length > 2, null, { timeout: 60000 });

  const from = await page.evaluate(() => ({ index: fishtankBench.captions.length, shown: fishtankBench.shown,
    put: fishtankBench.put, time: performance.now() }));
  const busyFrom = await threadTime();
  await page.waitForTimeout(span);
  const busy = (await threadTime()) - busyFrom;
  const seen = await page.evaluate(() => ({ captions: fishtankBench.captions, shown: fishtankBench.shown,
    put: fishtankBench.put, time: performance.now() }));
  const ticks = seen.captions.slice(from.index);
  const rates = ticks.map((tick) => Number(tick.text.slice('FPS = '.length).replace(',', '.')));
  const intervals = ticks.slice(1).map((tick, index) => tick.time - ticks[index].time);
  const wall = (seen.time - from.time) / 1000;
  const shown = (seen.shown - from.shown) / wall;
  const put = (seen.put - from.put) / wall;

  // Hidden, only the program's own work counts: the count of frames stops too.
  await page.evaluate(() => {
    fishtankBench.counting = false;
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(1000);
  const hiddenFrom = await threadTime();
  const hiddenStart = Date.now();
  await page.waitForTimeout(span);
  const hidden = (await threadTime()) - hiddenFrom;
  const hiddenWall = (Date.now() - hiddenStart) / 1000;

  console.log(`headless Chromium ${browser.version()}, load ${loadavg().map((load) => load.toFixed(2)).join(' ')}:`);
  console.log(`- frames drawn a second (the caption, median of ${rates.length}): ${median(rates).toFixed(0)} ` +
    `(${Math.min(...rates).toFixed(0)} to ${Math.max(...rates).toFixed(0)})`);
  console.log(`- the meter's tick (median interval between captions): ${median(intervals).toFixed(1)} ms`);
  console.log(`- frames put on the canvas a second: ${put.toFixed(1)}`);
  console.log(`- frames the browser shows a second: ${shown.toFixed(1)}`);
  console.log(`- the page's thread, visible: ${((busy / wall) * 100).toFixed(0)} % of a core, ` +
    `${((busy / (median(rates) * wall)) * 1e6).toFixed(0)} µs a frame drawn`);
  console.log(`- the page's thread, hidden: ${((hidden / hiddenWall) * 100).toFixed(2)} % of a core`);
  await context.close();
} finally {
  await browser.close();
  await served.close();
}
