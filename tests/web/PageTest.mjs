// The program on its page in headless Chromium, as a visitor meets it: the window and
// its caption, what the canvas shows, the message boxes, the keyboard, and how the
// program ends. Each test serves a folder of its own, made like the program's folder on
// a desktop: the page, the program (with or without its Direct3D runtime) and the
// pictures the test wants there.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

import { pageFiles, serve } from '../../web/serve.mjs';

const build = process.env.FISHTANK_WEB_BUILD;
const allPictures = ['Fish1.bmp', 'Fish2.bmp', 'Fish3.bmp', 'Fish4.bmp'];
const undeterminedError = 'An undetermined error occurred inside the Direct3D subsystem.';
const foreignHost = 'fishtank.example';

let browser;

before(async () => {
  assert.ok(build, 'FISHTANK_WEB_BUILD names the web build folder');
  browser = await chromium.launch({
    executablePath: process.env.FISHTANK_CHROMIUM ?? '/usr/bin/chromium',
    // As root Chromium runs only without its sandbox. Nothing may reach out of the
    // machine: no background services, no QUIC, no updates.
    chromiumSandbox: false,
    // A name of another host that leads to this machine, as a page elsewhere may have
    // its name lead here.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--host-resolver-rules=MAP ${foreignHost} 127.0.0.1`],
  });
});

after(async () => {
  await browser?.close();
});

// What the tests read of the page as it runs, recorded from its very start: each
// caption the window is given, with the time it was set, the frames the browser shows
// (animation frames), and the turns the program gives the page (the messages it sends
// itself between two idle passes). With pictures, a digest of the canvas at each
// caption and at each frame shown, to tell two pictures apart. With puts, each put of
// a picture into the canvas: the captions set before it, and whether the canvas then
// shows exactly the frame it was put from, all of it.
function watchPage({ pictures, puts }) {
  const seen = { captions: [], frames: [], shown: 0, turns: 0, puts: [] };
  window.fishtankSeen = seen;
  const digest = () => {
    const canvas = document.querySelector('.window canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    for (let at = 0; at < data.length; at += 4)
      sum = (Math.imul(sum, 31) + ((data[at] << 16) | (data[at + 1] << 8) | data[at + 2])) | 0;
    return sum;
  };
  const frame = () => {
    ++seen.shown;
    if (pictures && document.querySelector('.window canvas'))
      seen.frames.push({ time: performance.now(), picture: digest() });
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (...message) {
    ++seen.turns;
    return post.apply(this, message);
  };
  // Every caption set counts, the same text again too: two ticks of the meter can give
  // the same rate, and the text is set afresh (its node replaced) each time.
  const noteCaptions = (records) => {
    const caption = document.querySelector('.window h1');
    if (caption && records.some((record) => record.target === caption))
      seen.captions.push({ time: performance.now(), text: caption.textContent, shown: seen.shown,
        picture: pictures ? digest() : 0 });
  };
  const captions = new MutationObserver(noteCaptions);
  captions.observe(document, { subtree: true, childList: true, characterData: true });
  if (!puts)
    return;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...where) {
    // The captions set so far, in the order of the program's calls.
    noteCaptions(captions.takeRecords());
    const result = put.call(this, image, ...where);
    const shows = this.getImageData(0, 0, this.canvas.width, this.canvas.height).data;
    seen.puts.push({ captions: seen.captions.length,
      exact: shows.length === image.data.length && shows.every((value, at) => value === image.data[at]) });
    return result;
  };
}

// Serves a folder of the page, in a fresh browser context (in the language locale and
// the viewport, where given), holding the program (withRuntime: the one built with the
// Direct3D runtime) and these pictures, copied there (the server follows no link out of
// its folder); lay(folder) puts anything else there. watch: what the page's watch
// records besides captions (pictures, puts). Closed, with its folder, when the test
// ends. Gives { context, server, folder, said } (what the page says on its console).
async function servePage(t, { withRuntime = true, pictures = allPictures, locale, viewport, watch = {},
  lay = () => {} } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'fishtank-page-'));
  const programFolder = withRuntime ? build : join(build, 'without-runtime');
  const files = pageFiles(programFolder);
  for (const name of files.filter((name) => !allPictures.includes(name)))
    copyFileSync(join(programFolder, name), join(folder, name));
  for (const name of pictures)
    copyFileSync(join(build, name), join(folder, name));
  lay(folder);
  const server = await serve(folder, files);
  const context = await browser.newContext({ ...(locale ? { locale } : {}), ...(viewport ? { viewport } : {}) });
  await context.addInitScript(watchPage, watch);
  const said = [];
  t.after(async () => {
    if (!t.passed)
      t.diagnostic(`the page said:\n${said.join('\n')}`);
    await context.close();
    await server.close();
    rmSync(folder, { recursive: true, force: true });
  });
  return { context, server, folder, said };
}

// A new tab of served (servePage) at url (the server's own address by default), its
// console heard.
async function openTab(served, url = served.server.url) {
  const page = await served.context.newPage();
  page.on('console', (message) => served.said.push(message.text()));
  page.on('pageerror', (error) => served.said.push(`page error: ${error.message}`));
  await page.goto(url);
  return page;
}

// The page served as servePage serves it, opened at its server's address.
async function openPage(t, options) {
  return openTab(await servePage(t, options));
}

// What the page's watch has seen from the entry index on: captions with their times
// and pictures, frames shown, turns.
function seenSince(page, from) {
  return page.evaluate((index) => ({ ...fishtankSeen, captions: fishtankSeen.captions.slice(index) }), from);
}

// Waits until the page's watch has seen count more captions after the first rate, and
// gives all it has seen from that first rate on.
async function ticks(page, count) {
  await waitForRateCaption(page);
  const from = await page.evaluate(() => fishtankSeen.captions.findIndex((c) => c.text.startsWith('FPS = ')));
  await page.waitForFunction(([index, wanted]) => fishtankSeen.captions.length > index + wanted, [from, count],
    { timeout: 120000 });
  return seenSince(page, from);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// "FPS = " and a rate of at least six characters: spaces, digits, "." and two digits.
function isRateCaption(caption) {
  return /^FPS = (?=[ 0-9.]{6,}$) *[0-9]+\.[0-9]{2}$/.test(caption);
}

// The window's caption, exactly as the program set it.
function caption(page) {
  return page.locator('.window h1').textContent();
}

async function waitForRateCaption(page) {
  await page.waitForFunction(() => document.querySelector('.window h1')?.textContent.startsWith('FPS = '), null,
    { timeout: 20000 });
  return caption(page);
}

// The canvas's own pixels (a screenshot would pass through colour management), counted
// by what they show, with a digest of them all to tell two pictures apart.
function canvasColours(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('.window canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = { width: canvas.width, height: canvas.height, cyan: 0, keyColoured: 0, other: 0, digest: 0 };
    for (let at = 0; at < data.length; at += 4) {
      const rgb = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
      if (rgb === 0x00ffff)
        ++seen.cyan;
      else if (rgb === 0x00ff00 || rgb === 0xff0000)
        ++seen.keyColoured;
      else
        ++seen.other;
      seen.digest = (Math.imul(seen.digest, 31) + rgb) | 0;
    }
    return seen;
  });
}

// Waits for the one open message box, checks its caption (and text, where given) and
// dismisses it with its button.
async function dismissBox(page, caption, text) {
  const box = page.locator('dialog[open]');
  await box.waitFor({ timeout: 20000 });
  assert.equal(await box.count(), 1, 'one box at a time');
  assert.equal(await box.locator('header').textContent(), caption);
  if (text !== undefined)
    assert.match(await box.locator('p').textContent(), text);
  // The next box may open the moment this one closes, so this one is followed itself.
  const shown = await box.elementHandle();
  await box.getByRole('button', { name: 'OK' }).click();
  await page.waitForFunction((element) => !element.isConnected, shown);
}

async function expectNoBoxFor(page, milliseconds) {
  await page.waitForTimeout(milliseconds);
  assert.equal(await page.locator('dialog').count(), 0, 'no box');
}

// Escape ends the program in its normal order: its window goes, the page says so, and
// the exit code is 0.
async function expectEscapeEndsTheProgram(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
  assert.equal(await page.locator('#status').textContent(), 'fishtank has ended (exit code 0).');
  assert.equal(await page.title(), 'fishtank has ended (exit code 0).');
  assert.equal(await page.locator('.window').count(), 0, 'the window is gone');
}

test('the school swims over cyan in a 308 x 327 window captioned with the rate, and Escape ends it with 0',
  async (t) => {
    const page = await openPage(t);
    const shown = await waitForRateCaption(page);
    assert.ok(isRateCaption(shown), shown);
    // The page's title is the caption with its runs of spaces made one, as browsers
    // show titles; both are read at one moment, since the rate moves on.
    const [title, now] = await page.evaluate(() => [document.title, document.querySelector('.window h1').textContent]);
    assert.equal(title, now.replace(/ +/g, ' '));

    const first = await canvasColours(page);
    assert.deepEqual([first.width, first.height], [308, 327]);
    assert.equal(first.keyColoured, 0, 'no key colour shows');
    assert.ok(first.cyan > (308 * 327) / 10, `mostly cyan: ${first.cyan}`);
    assert.ok(first.other > 0, 'fish show');
    await page.waitForTimeout(1000);
    const later = await canvasColours(page);
    assert.equal(later.keyColoured, 0);
    assert.notEqual(later.digest, first.digest, 'the fish swim');
    // The rate is shown afresh each second, on the first frame after it, whenever the
    // browser gives one.
    await page.waitForFunction((before) => document.querySelector('.window h1').textContent !== before, shown,
      { timeout: 10000 });

    await expectEscapeEndsTheProgram(page);
  });

// The loop is not held to the browser's frames: many frames are drawn for each one the
// browser shows, and the meter ticks at the first idle pass 50 ms after the last tick.
// How soon that pass comes is the machine's speed, so only its lower bound is asserted;
// a loop bound to the animation frames ticked at every fourth, 66.7 ms apart.
test('the meter ticks at 50 ms and shows the rate of the frames drawn, far above the frames the browser shows',
  async (t) => {
    const page = await openPage(t);
    const seen = await ticks(page, 40);
    const first = seen.captions[0];
    const last = seen.captions[seen.captions.length - 1];
    const interval = median(seen.captions.slice(1).map((tick, index) => tick.time - seen.captions[index].time));
    const rate = median(seen.captions.map((tick) => Number(tick.text.slice('FPS = '.length))));
    const shown = ((last.shown - first.shown) * 1000) / (last.time - first.time);
    t.diagnostic(`a tick every ${interval.toFixed(1)} ms; ${rate} frames drawn a second, ${shown.toFixed(1)} shown`);
    // The caption is seen when the page next has its turn, so a tick's time is late by up
    // to one idle pass, the one before it as much: the median keeps to the millisecond.
    assert.ok(interval >= 49, `the meter ticks every ${interval.toFixed(1)} ms`);
    assert.ok(rate > 2 * shown, `${rate} frames drawn a second, ${shown.toFixed(1)} shown`);
    await expectEscapeEndsTheProgram(page);
  });

// Fish move at the meter's ticks alone. The caption's tick comes after its frame is
// drawn, and the school moves after it, so the picture at a tick is the one the frames
// before it showed; the frames after it show the school one step on, but the very
// first, which may come before the next frame is drawn.
test('the school moves at each tick of the meter and stands still between ticks', async (t) => {
  const page = await openPage(t, { watch: { pictures: true } });
  const seen = await ticks(page, 20);
  for (let tick = 1; tick < seen.captions.length; ++tick) {
    const before = seen.captions[tick - 1];
    const at = seen.captions[tick];
    assert.notEqual(at.picture, before.picture, `the school did not move between ticks ${tick - 1} and ${tick}`);
    const between = seen.frames.filter((frame) => frame.time > before.time && frame.time < at.time);
    for (const frame of between)
      assert.ok(frame.picture === at.picture || frame.picture === before.picture,
        `the school moved between ticks ${tick - 1} and ${tick}`);
  }
  await expectEscapeEndsTheProgram(page);
});

test('the rate is written with the decimal separator of the browser\'s language', async (t) => {
  const page = await openPage(t, { locale: 'de-DE' });
  await page.waitForFunction(() => /^FPS = +[0-9]+,[0-9]{2}$/.test(document.querySelector('.window h1')?.textContent),
    null, { timeout: 20000 });
  await expectEscapeEndsTheProgram(page);
});

test('a picture that cannot be read is shown in the toolkit\'s error box, and the program runs on', async (t) => {
  // The school draws its pictures at random, so with one of four left, one it lacks is
  // all but certain to be asked for.
  const page = await openPage(t, { pictures: ['Fish1.bmp'] });
  await dismissBox(page, 'fishtank', /^Cannot open file Fish[234]\.bmp$/);
  assert.ok(isRateCaption(await waitForRateCaption(page)));
  await expectNoBoxFor(page, 500);
  const seen = await canvasColours(page);
  assert.equal(seen.keyColoured, 0);
  assert.ok(seen.cyan > 0);
  await expectEscapeEndsTheProgram(page);
});

// The desktop program reads no more of a picture than the largest it accepts, and
// decodes that; the page keeps no more of it than that either, whatever the server has.
// The school asks for its pictures at random, so the box is for the huge one or for one
// missing.
test('the page keeps no more of a huge picture than the program reads', async (t) => {
  const page = await openPage(t, {
    pictures: [],
    // 600 MB of zeros, taking no room on the disk.
    lay: (folder) => {
      writeFileSync(join(folder, 'Fish1.bmp'), '');
      truncateSync(join(folder, 'Fish1.bmp'), 600_000_000);
    },
  });
  await dismissBox(page, 'fishtank', /^(Bitmap image is not valid|Cannot open file Fish[234]\.bmp)$/);
  const [kept, limit] = await page.evaluate(() => [Module.FS.stat('Fish1.bmp').size, Module._WebPictureFileLimit()]);
  assert.ok(limit < 600_000_000, `the program reads ${limit} bytes of a picture`);
  assert.equal(kept, limit);
  await expectEscapeEndsTheProgram(page);
});

test('without the Direct3D runtime the boxes InitD3D, InitVB and Render come in that order', async (t) => {
  const page = await openPage(t, { withRuntime: false });
  for (const step of ['InitD3D', 'InitVB', 'Render'])
    await dismissBox(page, step, new RegExp(`^${undeterminedError.replaceAll('.', '\\.')}$`));
  await expectNoBoxFor(page, 500);
  // No frame was ever drawn: the caption is the window's own, the face the button face.
  assert.equal(await caption(page), 'frmD3D');
  const seen = await canvasColours(page);
  assert.equal(seen.cyan, 0);
  await expectEscapeEndsTheProgram(page);
});

test('a hidden page is a minimised window: the caption stands still, and moves on once it shows again',
  async (t) => {
    const page = await openPage(t);
    await waitForRateCaption(page);
    // Headless Chromium has no tab to hide; the page is told it is hidden as a browser
    // would tell it.
    const setVisibility = (state) => page.evaluate((visibility) => {
      Object.defineProperty(document, 'visibilityState', { value: visibility, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await setVisibility('hidden');
    await page.waitForTimeout(200);
    const frozen = await caption(page);
    const turns = await page.evaluate(() => fishtankSeen.turns);
    await page.waitForTimeout(500);
    assert.equal(await caption(page), frozen, 'no frame while hidden');
    assert.equal(await page.evaluate(() => fishtankSeen.turns), turns, 'nothing runs while hidden');
    await setVisibility('visible');
    await page.waitForFunction((shown) => document.querySelector('.window h1').textContent !== shown, frozen,
      { timeout: 5000 });
    await expectEscapeEndsTheProgram(page);
  });

test('the close button of the window ends the program as Escape does', async (t) => {
  const page = await openPage(t);
  await waitForRateCaption(page);
  await page.locator('.window button.close').click();
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
});

// Waits until the page's service worker has kept the page's files and answers for it.
async function waitForOfflineCopy(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
}

// The network gone: the server stopped, and the browser told it is offline.
async function goOffline(served) {
  await served.server.close();
  await served.context.setOffline(true);
}

// The ways a visitor opens the page: from its file, at each name of this machine, and at
// another host's name that leads here.
const openings = [
  { name: 'from its file, it says at once that it must be served, and how', address: (served) =>
    pathToFileURL(join(served.folder, 'index.html')).href, unserved: true },
  { name: 'at localhost', address: (served) => `http://localhost:${served.server.port}/` },
  { name: 'at 127.0.0.1', address: (served) => `http://127.0.0.1:${served.server.port}/` },
  { name: 'at [::1]', address: (served) => `http://[::1]:${served.server.port}/` },
  { name: 'at another host\'s name, the server refuses it and names the address to open', address: (served) =>
    `http://${foreignHost}:${served.server.port}/`, refused: true },
];

for (const opening of openings)
  test(`the page opened ${opening.name}`, async (t) => {
    const served = await servePage(t);
    const page = await openTab(served, opening.address(served));
    if (opening.unserved) {
      const told = /^fishtank runs only when its page is served: run scripts\/run-web\.sh and open the address it prints\.$/;
      await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('Starting'), null,
        { timeout: 10000 });
      assert.match(await page.locator('#status').textContent(), told);
      assert.match(await page.title(), told);
      assert.equal(await page.locator('.window').count(), 0, 'no program started');
    } else if (opening.refused) {
      assert.equal(await page.locator('body').textContent(),
        `This is fishtank's server for this machine alone: open http://localhost:${served.server.port}/\n`);
    } else {
      assert.ok(isRateCaption(await waitForRateCaption(page)));
      await expectEscapeEndsTheProgram(page);
    }
  });

// A program that cannot be loaded is said so on the page, in place of its start.
const unloadable = [
  { missing: 'fishtank.wasm', told: /^fishtank could not be loaded: fishtank\.wasm: the server answered 404/ },
  { missing: 'fishtank.js', told: /^fishtank could not be loaded: fishtank\.js did not arrive\./ },
];

for (const { missing, told } of unloadable)
  test(`without ${missing} on the server the page says the program could not be loaded`, async (t) => {
    const page = await openPage(t, { lay: (folder) => rmSync(join(folder, missing)) });
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('could not be loaded'),
      null, { timeout: 20000 });
    assert.match(await page.locator('#status').textContent(), told);
    assert.match(await page.title(), told);
  });

// The window's frame is 3 px on each side with a 22 px bar over a 308 x 327 canvas.
test('in a browser window smaller than the program\'s the page scrolls to all of it, and its close button works',
  async (t) => {
    const page = await openPage(t, { viewport: { width: 280, height: 240 } });
    await waitForRateCaption(page);
    const laid = await page.evaluate(() => {
      const box = document.querySelector('.window').getBoundingClientRect();
      return { left: box.left + scrollX, top: box.top + scrollY, right: box.right + scrollX, bottom: box.bottom + scrollY,
        width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight };
    });
    assert.ok(laid.left >= 0 && laid.top >= 0, `the window's top left corner is on the page: ${JSON.stringify(laid)}`);
    assert.ok(laid.right <= laid.width && laid.bottom <= laid.height, `the page holds the window: ${JSON.stringify(laid)}`);
    await page.locator('.window button.close').click();
    await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
  });

// The browser's own verdict; the tests' browser contexts are private windows, where
// nothing is installed, which it says too.
test('the page can be installed: its manifest, icons and service worker are what a browser asks for', async (t) => {
  const served = await servePage(t);
  const page = await openTab(served);
  await waitForRateCaption(page);
  await waitForOfflineCopy(page);
  const browserSide = await served.context.newCDPSession(page);
  const manifest = await browserSide.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const { installabilityErrors } = await browserSide.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((error) => error.errorId !== 'in-incognito'), []);
  await expectEscapeEndsTheProgram(page);
});

test('once visited, the page starts with the network gone, and the fish swim with the rate in the caption',
  async (t) => {
    const served = await servePage(t);
    const page = await openTab(served);
    await waitForRateCaption(page);
    await waitForOfflineCopy(page);
    await goOffline(served);
    await page.reload();
    assert.ok(isRateCaption(await waitForRateCaption(page)));
    const first = await canvasColours(page);
    assert.ok(first.cyan > 0 && first.other > 0, 'fish over cyan');
    await page.waitForFunction((before) => document.querySelector('.window h1').textContent !== before,
      await caption(page), { timeout: 10000 });
    await expectEscapeEndsTheProgram(page);
  });

// The program the server gives after the first visit is the one built without the
// runtime, told apart by its first box.
test('a program updated on the server after a visit is the one that runs, online and then offline', async (t) => {
  const served = await servePage(t);
  const page = await openTab(served);
  await waitForRateCaption(page);
  await waitForOfflineCopy(page);
  const updated = join(build, 'without-runtime');
  for (const name of ['fishtank.js', 'fishtank.wasm'])
    copyFileSync(join(updated, name), join(served.folder, name));
  await page.reload();
  await dismissBox(page, 'InitD3D', new RegExp(`^${undeterminedError.replaceAll('.', '\\.')}$`));
  // The copy kept is the updated program once it has all of it.
  await page.waitForFunction(async (size) => {
    const kept = await (await caches.open('fishtank')).match('fishtank.wasm');
    return kept !== undefined && (await kept.arrayBuffer()).byteLength === size;
  }, statSync(join(updated, 'fishtank.wasm')).size, { timeout: 20000, polling: 100 });
  await goOffline(served);
  await page.reload();
  await dismissBox(page, 'InitD3D', new RegExp(`^${undeterminedError.replaceAll('.', '\\.')}$`));
});

// Between two ticks of the meter the fish stand still: every frame drawn there is the
// same, and only the first of them, the school one step on, is put.
test('between two ticks the canvas is put once at most, and shows exactly the frame put', async (t) => {
  const page = await openPage(t, { watch: { puts: true } });
  await ticks(page, 20);
  const seen = await page.evaluate(() => fishtankSeen);
  const firstRate = seen.captions.findIndex((c) => c.text.startsWith('FPS = '));
  const last = seen.captions.length - 1;
  for (let tick = firstRate + 1; tick <= last; ++tick) {
    const between = seen.puts.filter((put) => put.captions === tick);
    assert.ok(between.length <= 1, `${between.length} puts between ticks ${tick - 1} and ${tick}`);
  }
  assert.ok(seen.puts.some((put) => put.captions > firstRate && put.captions <= last), 'the moving school is put');
  assert.ok(seen.puts.every((put) => put.exact), 'the canvas shows each frame put, exactly');
  await expectEscapeEndsTheProgram(page);
});
