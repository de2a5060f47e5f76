// The web page in Debian's Chromium, driven with real key events: its canvas must show, byte for
// byte, what the native program's screen holds after the same keys.
//
// Environment: VELMYR_WEB_SITE (the built page, build/web), VELMYR_NATIVE_SCREENS (the native
// reference tool), and for the figures VELMYR_WEB_BENCH_SITE (the frame benchmark page) and
// VELMYR_NATIVE_BENCH (the native benchmark binary).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {launchBrowser} from './browser.mjs';
import {nativeScreens, rgbaOf} from './native_screens.mjs';
import {PageDriver, firstDifference} from './page_driver.mjs';
import {decodePng} from './png_decode.mjs';
import {serveDirectory} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(here, '../../build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(here, '../../build/test/velmyr_native_screens'));
const figures = [];
const figure = (name, value) => {
  figures.push(`${name}: ${value}`);
};

let server, browser, tab, driver;

async function freshPage() {
  if (tab) await tab.close();
  tab = await browser.browser.newPage();
  tab.on('pageerror', (error) => console.error('page error:', error.message));
  driver = new PageDriver(tab);
  await driver.load(server.url + 'index.html');
}

function assertCanvasIs(got, expected, what) {
  const difference = firstDifference(got, expected);
  assert.equal(difference, null, `${what}: the canvas differs from the native screen at ${JSON.stringify(difference)}`);
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'velmyr.wasm')), `no page built in ${site}`);
  assert.ok(fs.existsSync(nativeTool), `no native reference tool at ${nativeTool}`);
  server = await serveDirectory(site);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (figures.length) console.log('\nWeb page figures (headless Chromium):\n  ' + figures.join('\n  '));
});

describe('the web page', () => {
  test('shows the start view sharp at a whole scale, as the native screen', async () => {
    await freshPage();
    const [start] = nativeScreens(nativeTool, []);
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(start), 'start view');
    const layout = await tab.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return {width: canvas.width, height: canvas.height, shownWidth: box.width, shownHeight: box.height,
        rendering: getComputedStyle(canvas).imageRendering, focused: document.activeElement === canvas};
    });
    assert.equal(layout.width, 320);
    assert.equal(layout.height, 200);
    const scale = layout.shownWidth / 320;
    assert.ok(Number.isInteger(scale) && scale >= 1, `scale ${scale}`);
    assert.equal(layout.shownHeight, 200 * scale);
    assert.equal(layout.rendering, 'pixelated');
    assert.ok(layout.focused, 'the screen has the keyboard focus at start');
    const stats = await driver.stats();
    figure('page load to first complete frame', `${stats.firstIdleMs.toFixed(0)} ms`);
    const wasmBytes = fs.statSync(path.join(site, 'velmyr.wasm')).size;
    figure('velmyr.wasm', `${(wasmBytes / 1024).toFixed(0)} KiB`);
    assert.ok(wasmBytes < 1024 * 1024);
  });

  test('zooms, pans and changes the limit exactly as the native program', async () => {
    await freshPage();
    // Keypad + and - (puppeteer's "+" and "-"), the main keyboard's digits, "." and ",", and the
    // main keyboard's + (Shift with =) once.
    const steps = ['+', '+', '-', '8', '8', '5', '4', '4', '6', '.', '.', ',', 'Shift+Equal'];
    const characters = steps.map((s) => (s === 'Shift+Equal' ? '+' : s));
    const screens = nativeScreens(nativeTool, characters);
    for (let i = 0; i < steps.length; ++i) {
      if (steps[i] === 'Shift+Equal') {
        await tab.keyboard.down('Shift');
        await driver.press('Equal');
        await tab.keyboard.up('Shift');
      } else {
        await driver.press(steps[i]);
      }
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[i + 1]), `after ${steps.slice(0, i + 1).join(' ')}`);
    }
    // Keys that are no command change nothing: keypad 8 without Num Lock is the Up key.
    for (const key of ['Numpad8', 'ArrowDown', 'x', 'F1']) await driver.press(key);
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[steps.length]), 'after keys that are no command');
  });

  test('keeps the keys from scrolling or acting on the page', async () => {
    await tab.evaluate(() => {
      document.body.style.minHeight = '5000px';
      window.scrollTo(0, 0);
      window.keptFromBrowser = [];
      window.addEventListener('keydown', (e) => window.keptFromBrowser.push([e.code, e.defaultPrevented]));
    });
    for (const key of ['Space', 'ArrowDown', 'PageDown', 'End', 'Tab', '8', '5', '4', '6', '.', ',', '+', '-']) {
      await driver.press(key);
    }
    const kept = await tab.evaluate(() => ({scrollY: window.scrollY, kept: window.keptFromBrowser,
      focused: document.activeElement === document.getElementById('screen')}));
    assert.equal(kept.scrollY, 0);
    for (const [code, prevented] of kept.kept) assert.ok(prevented, `${code} reached the browser`);
    assert.ok(kept.focused, 'the screen keeps the focus');
    await tab.evaluate(() => { document.body.style.minHeight = ''; });
  });

  test('stops a render at a key, leaving the native picture up to that pixel', async () => {
    await freshPage();
    // A view mostly inside the set and a limit high enough that the render of "+" takes many of the
    // page's turns (a key can only come in at one).
    const keys = ['+', ...Array(45).fill('.')];
    for (const key of keys) await driver.press(key, 1);
    const screens = nativeScreens(nativeTool, [...keys, '+']);
    const old = rgbaOf(screens[keys.length]);
    const full = rgbaOf(screens[keys.length + 1]);
    assertCanvasIs(await driver.canvasPixels(), old, 'before the render');
    const before = await tab.evaluate(() => VelmyrPage.page.probe.taken);
    await tab.keyboard.press('+');
    await tab.keyboard.press('x');
    await tab.evaluate(whenTaken, before + 2);
    await driver.settle();
    const got = await driver.canvasPixels();
    // The picture is the new one up to the pixel where the key stopped it (row by row) and the old
    // one from there; the panel is the new view's.
    let stop = 0;
    while (stop < 40000 && pixelOf(got, stop) === pixelOf(full, stop)) ++stop;
    assert.ok(stop > 0 && stop < 40000, `the render stopped after ${stop} of 40,000 pixels`);
    const expected = Buffer.from(full);
    for (let p = stop; p < 40000; ++p) {
      const i = ((Math.floor(p / 200) * 320) + (p % 200)) * 4;
      old.copy(expected, i, i, i + 4);
    }
    assertCanvasIs(got, expected, 'interrupted render');
    figure('interrupted render', `stopped after ${stop} of 40,000 pixels`);
  });

  test('shows a key\'s change within one animation frame when idle, and rests below 3 % of a core', async () => {
    await freshPage();
    const delays = [];
    let inNextFrame = 0;
    for (const key of ['6', '5', '4', '8', '6', '5', '4', '8', '6', '5', '4', '8']) {
      await driver.settle();
      await tab.evaluate(() => {
        // The page's own listener comes first and the explorer answers the key at once, so the count
        // of frames shown is taken before the key, and its time is the event's.
        const page = VelmyrPage.page;
        const presentsBefore = page.stats.presents;
        window.keyTiming = null;
        window.addEventListener('keydown', (event) => {
          requestAnimationFrame(() => {
            window.keyTiming = {changed: page.stats.presents > presentsBefore,
              delay: page.stats.lastPresentMs - event.timeStamp};
          });
        }, {once: true});
      });
      await driver.press(key);
      await tab.waitForFunction(() => window.keyTiming !== null);
      const timing = await tab.evaluate(() => window.keyTiming);
      if (timing.changed) ++inNextFrame;
      delays.push(timing.changed ? timing.delay : NaN);
    }
    const shown = delays.filter((d) => !Number.isNaN(d));
    figure('key to canvas when idle', `${inNextFrame} of ${delays.length} keys on the canvas by the next ` +
      `animation frame; key to canvas ${Math.max(...shown).toFixed(1)} ms at most`);
    assert.equal(inNextFrame, delays.length);

    await driver.settle();
    const session = await tab.createCDPSession();
    await session.send('Performance.enable');
    const taskSeconds = async () => {
      const {metrics} = await session.send('Performance.getMetrics');
      return metrics.find((m) => m.name === 'TaskDuration').value;
    };
    const startTask = await taskSeconds();
    const startMs = Date.now();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const busy = (await taskSeconds() - startTask) / ((Date.now() - startMs) / 1000);
    figure('idle explorer', `${(busy * 100).toFixed(2)} % of one core (main-thread task time)`);
    assert.ok(busy < 0.03, `idle at ${(busy * 100).toFixed(2)} % of a core`);
  });

  test('saves the screen as velmyr-0001.png, velmyr-0002.png, with the screen\'s pixels', async () => {
    await freshPage();
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-downloads-'));
    const session = await browser.browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
    await driver.press('+');
    const expected = await driver.canvasPixels();
    for (const name of ['velmyr-0001.png', 'velmyr-0002.png']) {
      await tab.click('#save');
      const file = path.join(downloads, name);
      for (let i = 0; i < 200 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 25));
      assert.ok(fs.existsSync(file), `${name} was saved`);
      const png = decodePng(fs.readFileSync(file));
      assert.equal(png.width, 320);
      assert.equal(png.height, 200);
      assertCanvasIs(png.rgba, expected, name);
    }
    // The button leaves the keyboard with the screen.
    assert.ok(await tab.evaluate(() => document.activeElement === document.getElementById('screen')));
    fs.rmSync(downloads, {recursive: true, force: true});
  });

  test('reports Overflow at the 1,018th "+", ends the run at a key and starts again', async () => {
    await freshPage();
    // At limit 1 every render is short; the zoom alone decides the overflow.
    const lowerings = Array(14).fill(',');
    for (const key of lowerings) await driver.press(key, 1);
    for (let i = 1; i <= 1017; ++i) await driver.press('+', 1);
    assert.equal(await driver.consoleText(), '', 'no report before the 1,018th "+"');
    const [prompt] = nativeScreens(nativeTool, [...lowerings, ...Array(1018).fill('+')], {last: true});
    assert.match(prompt.consoleText, /Overflow in module VELMYR {3}at/);
    await driver.press('+', 1);
    assert.equal(await driver.consoleText(), prompt.consoleText);
    assert.ok(await tab.evaluate(() => document.getElementById('ended').hidden), 'the run goes on until a key');
    await tab.keyboard.press('Space');
    await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 5000});
    const ended = await tab.evaluate(() => ({text: document.getElementById('ended-text').textContent,
      exitCode: VelmyrPage.page.stats.exitCode, output: document.getElementById('output').textContent}));
    assert.equal(ended.text, 'The run has ended.');
    assert.equal(ended.exitCode, 0);
    // The report stays under the screen, as the program wrote it on its standard output.
    const report = ended.output.split('\n')[0];
    assert.match(report, /^Overflow in module VELMYR {3}at address [0-9A-F]{4}:[0-9A-F]{4}$/);
    assert.ok(prompt.consoleText.replace(/\n/g, '').includes(report), `${report} is the native report`);

    await tab.click('#again');
    await tab.waitForFunction(() => VelmyrPage.page.stats.runs === 2 && VelmyrPage.page.stats.firstIdleMs !== null);
    await tab.evaluate(installProbeAgain);
    await driver.settle(0);
    const [start] = nativeScreens(nativeTool, []);
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(start), 'start view of the second run');
    assert.equal(await driver.consoleText(), '');
    await driver.press('Escape', 0);
    await tab.waitForFunction(() => VelmyrPage.page.stats.exitCode === 0, {timeout: 5000});
  });

  test('measures the worst frame against the native software arithmetic', {skip: !process.env.VELMYR_WEB_BENCH_SITE}, async () => {
    const benchServer = await serveDirectory(path.resolve(process.env.VELMYR_WEB_BENCH_SITE));
    const benchTab = await browser.browser.newPage();
    await benchTab.goto(benchServer.url + 'index.html');
    await benchTab.waitForFunction(() => window.velmyrFrameBench && window.velmyrFrameBench.done, {timeout: 120000});
    const page = await benchTab.evaluate(() => window.velmyrFrameBench);
    await benchTab.close();
    await benchServer.close();
    let line = `in the page ${page.bestMs.toFixed(0)} ms`;
    if (process.env.VELMYR_NATIVE_BENCH) {
      const out = execFileSync(process.env.VELMYR_NATIVE_BENCH, ['--benchmark_filter=^BM_WorstFrame/software/1/real_time$',
        '--benchmark_format=json', '--benchmark_min_time=1'], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
      const nativeMs = JSON.parse(out).benchmarks[0].real_time;
      line += `; native software backend, one thread: ${nativeMs.toFixed(0)} ms; ratio ${(page.bestMs / nativeMs).toFixed(2)}`;
    }
    figure('worst frame (limit 254, centre -0.2+0i, step 2^-9)', line);
  });
});

function pixelOf(rgba, picturePixel) {
  const i = ((Math.floor(picturePixel / 200) * 320) + (picturePixel % 200)) * 4;
  return rgba.readUInt32BE(i);
}

function whenTaken(count) {
  const probe = VelmyrPage.page.probe;
  return new Promise((resolve) => {
    const check = () => (probe.taken >= count ? resolve() : setTimeout(check, 1));
    check();
  });
}

// A second run's page object is the same; its probe counters carry on.
function installProbeAgain() {
  return VelmyrPage.page.probe !== undefined;
}
