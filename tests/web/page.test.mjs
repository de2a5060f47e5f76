// The web page in Debian's Chromium, driven with real key events: its canvas must show, byte for
// byte, what the native program's screen holds after the same keys, both as ./run.sh --web serves it
// (cross-origin isolated: the render pool on Web Workers) and from a plain static host in a browser
// that runs no service worker for it (one thread).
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

import {launchBrowser, withoutServiceWorkers} from './browser.mjs';
import {nativeScreens, rgbaOf} from './native_screens.mjs';
import {PageDriver, firstDifference} from './page_driver.mjs';
import {decodePng} from './png_decode.mjs';
import {serveDirectory, serveWithRunScriptServer} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(here, '../../build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(here, '../../build/test/velmyr_native_screens'));
const figures = [];
const figure = (name, value) => {
  figures.push(`${name}: ${value}`);
};


// How the page is served, and what it must then run on.
const modes = [
  {name: 'with workers, served as ./run.sh --web serves it', isolated: true, serve: serveWithRunScriptServer},
  {name: 'on one thread, from a plain static host without the isolation headers, with no service worker', isolated: false,
    serve: serveDirectory},
];

let browser;
const kStartLimitSteps = 239;  // "." from limit 15 to 254

function assertCanvasIs(got, expected, what) {
  const difference = firstDifference(got, expected);
  assert.equal(difference, null, `${what}: the canvas differs from the native screen at ${JSON.stringify(difference)}`);
}

// In the page, before its scripts: a browser without WebAssembly SIMD128, which validates no module
// that holds it (the page's probe is the one module it validates).
function refuseSimd() {
  WebAssembly.validate = () => false;
}

// The program's script that the page loaded.
function programScript() {
  return [...document.scripts].map((script) => new URL(script.src || 'x:', location.href).pathname)
    .find((name) => /\/velmyr(-threads)?(-simd)?\.js$/.test(name));
}

// One page of one mode at a time, with every console error, warning and page error it shows.
class PageSession {
  constructor(mode) {
    this.mode = mode;
    this.problems = [];
  }

  async open(query = '', {withoutSimd = false} = {}) {
    if (this.tab) await this.tab.close();
    this.tab = await browser.browser.newPage();
    if (withoutSimd) await this.tab.evaluateOnNewDocument(refuseSimd);
    this.tab.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
    this.tab.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn') this.problems.push(`console.${message.type()}: ${message.text()}`);
    });
    if (!this.mode.isolated) await withoutServiceWorkers(this.tab);
    this.driver = new PageDriver(this.tab);
    await this.driver.load(this.server.url + 'index.html' + query);
    return this.driver;
  }
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'velmyr.wasm')), `no page built in ${site}`);
  assert.ok(fs.existsSync(path.join(site, 'velmyr-threads.wasm')), `no threaded page built in ${site}`);
  for (const program of ['velmyr-simd.wasm', 'velmyr-threads-simd.wasm']) {
    assert.ok(fs.existsSync(path.join(site, program)), `no ${program} built in ${site}`);
  }
  assert.ok(fs.existsSync(nativeTool), `no native reference tool at ${nativeTool}`);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (figures.length) console.log('\nWeb page figures (headless Chromium):\n  ' + figures.join('\n  '));
});

function pixelOf(rgba, picturePixel) {
  const i = ((Math.floor(picturePixel / 200) * 320) + (picturePixel % 200)) * 4;
  return rgba.readUInt32BE(i);
}

// The picture's pixels in row order that `got` shows of `full` before the first that it does not.
function pixelsDrawn(got, full) {
  let stop = 0;
  while (stop < 40000 && pixelOf(got, stop) === pixelOf(full, stop)) ++stop;
  return stop;
}

// `full` with the picture's pixels from `stop` on taken from `old`: a render stopped there.
function stoppedAt(full, old, stop) {
  const expected = Buffer.from(full);
  for (let p = stop; p < 40000; ++p) {
    const i = ((Math.floor(p / 200) * 320) + (p % 200)) * 4;
    old.copy(expected, i, i, i + 4);
  }
  return expected;
}

function whenTaken(count) {
  const probe = window.velmyrProbe;
  return new Promise((resolve) => {
    const check = () => (probe.taken >= count ? resolve() : setTimeout(check, 1));
    check();
  });
}

// Presses the keys one at a time, each carried out before the next.
async function pressAll(driver, keys) {
  for (const key of keys) await driver.press(key, 1);
}

// The time from a key to the canvas's last change in the work it starts, in ms.
async function keyToLastChange(driver, key) {
  await driver.settle();
  await driver.page.evaluate(() => {
    window.keyTimeStamp = null;
    window.addEventListener('keydown', (event) => { window.keyTimeStamp = event.timeStamp; }, {once: true});
  });
  await driver.press(key);
  return driver.page.evaluate(() => window.velmyrProbe.lastPresentMs - window.keyTimeStamp);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

for (const mode of modes) {
  describe(`the web page ${mode.name}`, () => {
    const session = new PageSession(mode);
    let driver, tab;
    const freshPage = async (query) => {
      driver = await session.open(query);
      tab = session.tab;
    };

    before(async () => {
      session.server = await mode.serve(site);
    });
    after(async () => {
      if (session.tab) await session.tab.close();
      if (session.server) await session.server.close();
    });

    test('shows the start view sharp at a whole scale, as the native screen, and says what it draws on', async () => {
      await freshPage();
      const [start] = nativeScreens(nativeTool, []);
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(start), 'start view');
      const layout = await tab.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        return {width: canvas.width, height: canvas.height, shownWidth: box.width, shownHeight: box.height,
          rendering: getComputedStyle(canvas).imageRendering, focused: document.activeElement === canvas,
          isolated: self.crossOriginIsolated, threads: document.getElementById('threads').textContent,
          workers: window.velmyrProbe.page.workers, hardware: navigator.hardwareConcurrency};
      });
      assert.equal(layout.width, 320);
      assert.equal(layout.height, 200);
      const scale = layout.shownWidth / 320;
      assert.ok(Number.isInteger(scale) && scale >= 1, `scale ${scale}`);
      assert.equal(layout.shownHeight, 200 * scale);
      assert.equal(layout.rendering, 'pixelated');
      assert.ok(layout.focused, 'the screen has the keyboard focus at start');
      assert.equal(layout.isolated, mode.isolated);
      if (mode.isolated) {
        assert.equal(layout.workers, Math.min(layout.hardware, 32));
        // The program says how many threads draw: one per worker the page made.
        assert.equal(layout.threads, layout.workers === 1 ? 'drawn on one thread' : `drawn on ${layout.workers} threads`);
      } else {
        assert.equal(layout.workers, 0);
        assert.equal(layout.threads,
          'drawn on one thread: the page is not cross-origin isolated, and the browser runs no service worker for it');
      }
      const stats = await driver.stats();
      figure(`page load to first complete frame, ${mode.isolated ? 'with workers' : 'one thread'}`, `${stats.firstIdleMs.toFixed(0)} ms`);
      const program = mode.isolated ? 'velmyr-threads.wasm' : 'velmyr.wasm';
      const wasmBytes = fs.statSync(path.join(site, program)).size;
      figure(program, `${(wasmBytes / 1024).toFixed(0)} KiB`);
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

    // The orbit lanes change no pixel: the program with SIMD128 (which this browser has), the one
    // without it that a browser without SIMD128 gets, and either with the integer arithmetic alone
    // (?VELMYR_LANES=off) draw what the native program draws, at deep limits and zooms too.
    for (const {query, withoutSimd, what} of [
      {query: '', withoutSimd: false, what: 'on SIMD128 lanes'},
      {query: '?VELMYR_LANES=off', withoutSimd: false, what: 'with the integer arithmetic alone'},
      {query: '', withoutSimd: true, what: 'in a browser without SIMD128'},
      {query: '?VELMYR_LANES=off', withoutSimd: true, what: 'in a browser without SIMD128, with the integer arithmetic alone'}]) {
      test(`draws the native program's pictures ${what}`, async () => {
        driver = await session.open(query, {withoutSimd});
        tab = session.tab;
        const expected = '/' + (mode.isolated ? 'velmyr-threads' : 'velmyr') + (withoutSimd ? '' : '-simd') + '.js';
        assert.equal(await tab.evaluate(programScript), expected);
        const limits = Array(60).fill('.');
        const steps = [...limits, '+', '+', '4', '4', '4', '+', '8', '.', ',', '-'];
        const screens = nativeScreens(nativeTool, steps);
        await pressAll(driver, limits);
        assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[limits.length]), 'at limit 75');
        for (let i = limits.length; i < steps.length; ++i) {
          await driver.press(steps[i]);
          assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[i + 1]), `at limit 75 after ${steps.slice(limits.length, i + 1).join(' ')}`);
        }
      });
    }

    // The start view at limit 254: "+" draws a picture a third inside the set, which lasts several of
    // the program's turns to the browser, and "-" draws the start view again. Each "+" is held at a
    // later turn, where a key is pressed; each "-" is drawn whole. The integer arithmetic alone
    // (?VELMYR_LANES=off) makes the render last the most turns; the lanes, over twice as fast, are
    // held at the first turns only.
    const runs = mode.isolated
      ? [{query: '', what: 'all workers', turns: [1], mayBeTooQuick: true},
        {query: '?VELMYR_THREADS=2', what: '2 workers', turns: [1]},
        {query: '?VELMYR_THREADS=2&VELMYR_LANES=off', what: '2 workers with the integer arithmetic alone', turns: [1, 2, 4]}]
      : [{query: '', what: 'one thread', turns: [1, 2]},
        {query: '?VELMYR_LANES=off', what: 'one thread with the integer arithmetic alone', turns: [1, 3, 6]}];
    for (const {query, what, turns, mayBeTooQuick} of runs) {
      test(`on ${what}, stops renders at a key at turns ${turns.join(', ')}, leaving the native picture up to that pixel`, async (t) => {
        await freshPage(query);
        const setup = Array(kStartLimitSteps).fill('.');
        await pressAll(driver, setup);
        const screens = nativeScreens(nativeTool, [...setup, '+', '-']);
        const start = rgbaOf(screens[setup.length]), zoomed = rgbaOf(screens[setup.length + 1]);
        assertCanvasIs(await driver.canvasPixels(), start, 'the start view at limit 254');
        const stops = [];
        for (const turn of turns) {
          const before = await tab.evaluate(() => window.velmyrProbe.taken);
          const held = await driver.pressAndHoldAtTurn('+', turn);
          // On enough processors a render on every worker may end within its first turn: then there
          // is nothing to stop on this host.
          if (!held && mayBeTooQuick) {
            t.skip(`the render of "+" on ${await tab.evaluate(() => window.velmyrProbe.page.workers)} workers ended within one turn`);
            return;
          }
          assert.ok(held, `the render of "+" lasted ${turn} turns`);
          await tab.keyboard.press('x');
          await tab.waitForFunction(() => window.velmyrProbe.bridge.events.length === 1);
          await driver.release();
          await tab.evaluate(whenTaken, before + 2);
          await driver.settle();
          const got = await driver.canvasPixels();
          // The picture is the new one up to the pixel where the key stopped it (row by row) and the
          // old one from there; the panel is the new view's.
          const stop = pixelsDrawn(got, zoomed);
          assert.ok(stop > 0 && stop < 40000, `the render stopped after ${stop} of 40,000 pixels`);
          assertCanvasIs(got, stoppedAt(zoomed, start, stop), `render of "+" stopped at turn ${turn}`);
          stops.push(stop);
          await driver.press('-');
          assertCanvasIs(await driver.canvasPixels(), start, `"-" after the render stopped at turn ${turn}`);
        }
        figure(`interrupted renders, ${what}`, `stopped after ${stops.join(', ')} of 40,000 pixels`);
        // From outside: a key's time to the canvas's last change in its render.
        const times = {'+': [], '-': []};
        for (let i = 0; i < 5; ++i) {
          times['+'].push(await keyToLastChange(driver, '+'));
          times['-'].push(await keyToLastChange(driver, '-'));
        }
        figure(`key to the canvas's last change, start view at limit 254, ${what}`,
          `"+" ${median(times['+']).toFixed(0)} ms, "-" ${median(times['-']).toFixed(0)} ms (median of 5)`);
      });
    }

    test('reports Overflow at the 1,018th "+", ends the run at a key and starts again at the start view', async () => {
      await freshPage();
      // At limit 1 every render is short; the zoom alone decides the overflow.
      const lowerings = Array(14).fill(',');
      await pressAll(driver, lowerings);
      for (let i = 1; i <= 1017; ++i) await driver.press('+', 1);
      assert.equal(await driver.consoleText(), '', 'no report before the 1,018th "+"');
      const [prompt] = nativeScreens(nativeTool, [...lowerings, ...Array(1018).fill('+')], {last: true});
      assert.match(prompt.consoleText, /Overflow in module VELMYR {3}at/);
      await driver.press('+', 1);
      assert.equal(await driver.consoleText(), prompt.consoleText);
      assert.equal(await tab.evaluate(() => document.getElementById('console').getAttribute('role')), 'alert',
        'the report and the prompt are an alert');
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(prompt), 'the screen under the report');
      assert.ok(await tab.evaluate(() => document.getElementById('ended').hidden), 'the run goes on until a key');
      await tab.keyboard.press('Space');
      await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 5000});
      const ended = await tab.evaluate(() => ({text: document.getElementById('ended-text').textContent,
        exitCode: window.velmyrProbe.exitCode, output: document.getElementById('output').textContent}));
      assert.equal(ended.text, 'The run has ended.');
      assert.equal(ended.exitCode, 0);
      // The report stays under the screen, as the program wrote it on its standard output.
      const report = ended.output.split('\n')[0];
      assert.match(report, /^Overflow in module VELMYR {3}at address [0-9A-F]{4}:[0-9A-F]{4}$/);
      assert.ok(prompt.consoleText.replace(/\n/g, '').includes(report), `${report} is the native report`);

      await tab.click('#again-start');
      await tab.waitForFunction(() => window.velmyrProbe.runs === 2 && window.velmyrProbe.firstIdleMs !== null);
      await driver.settle(0);
      const [start] = nativeScreens(nativeTool, []);
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(start), 'start view of the second run');
      assert.equal(await driver.consoleText(), '');
      await driver.press('Escape', 0);
      await tab.waitForFunction(() => window.velmyrProbe.exitCode === 0, {timeout: 5000});
    });

    if (mode.isolated) {
      test('keeps the keys from scrolling or acting on the page', async () => {
        await freshPage();
        await tab.evaluate(() => {
          document.body.style.minHeight = '5000px';
          window.scrollTo(0, 0);
          window.keptFromBrowser = [];
          window.addEventListener('keydown', (e) => window.keptFromBrowser.push([e.code, e.defaultPrevented]));
        });
        for (const key of ['Space', 'ArrowDown', 'PageDown', 'End', 'Enter', '8', '5', '4', '6', '.', ',', '+', '-']) {
          await driver.press(key);
        }
        const kept = await tab.evaluate(() => ({scrollY: window.scrollY, kept: window.keptFromBrowser,
          focused: document.activeElement === document.getElementById('screen')}));
        assert.equal(kept.scrollY, 0);
        for (const [code, prevented] of kept.kept) assert.ok(prevented, `${code} reached the browser`);
        assert.ok(kept.focused, 'the screen keeps the focus');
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
            const probe = window.velmyrProbe;
            const presentsBefore = probe.presents;
            window.keyTiming = null;
            window.addEventListener('keydown', (event) => {
              requestAnimationFrame(() => {
                window.keyTiming = {changed: probe.presents > presentsBefore,
                  delay: probe.lastPresentMs - event.timeStamp};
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
        const cdp = await tab.createCDPSession();
        await cdp.send('Performance.enable');
        const taskSeconds = async () => {
          const {metrics} = await cdp.send('Performance.getMetrics');
          return metrics.find((m) => m.name === 'TaskDuration').value;
        };
        const startTask = await taskSeconds();
        const startMs = Date.now();
        await new Promise((resolve) => setTimeout(resolve, 3000));
        const busy = (await taskSeconds() - startTask) / ((Date.now() - startMs) / 1000);
        figure('idle explorer', `${(busy * 100).toFixed(2)} % of one core (main-thread task time)`);
        assert.ok(busy < 0.03, `idle at ${(busy * 100).toFixed(2)} % of a core`);
      });

      test('asked for more threads than it has workers, draws on the workers it has', async () => {
        await freshPage('?VELMYR_THREADS=40');
        const screens = nativeScreens(nativeTool, ['+', '.']);
        assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[0]), 'start view');
        await driver.press('+');
        await driver.press('.');
        assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[2]), 'after + and .');
      });

      test('saves the screen as velmyr-0001.png, velmyr-0002.png, with the screen\'s pixels', async () => {
        await freshPage();
        const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-downloads-'));
        const cdp = await browser.browser.target().createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
        await driver.press('+');
        const expected = await driver.canvasPixels();
        for (const name of ['velmyr-0001.png', 'velmyr-0002.png']) {
          // The browser says when the download is complete; the file is looked at only then.
          const completed = new Promise((resolve) => {
            const onProgress = (event) => {
              if (event.state === 'completed' || event.state === 'canceled') {
                cdp.off('Browser.downloadProgress', onProgress);
                resolve(event.state);
              }
            };
            cdp.on('Browser.downloadProgress', onProgress);
          });
          await tab.click('#save');
          assert.equal(await completed, 'completed', `${name} was saved`);
          const file = path.join(downloads, name);
          assert.ok(fs.existsSync(file), `${name} was saved under its name`);
          const png = decodePng(fs.readFileSync(file));
          assert.equal(png.width, 320);
          assert.equal(png.height, 200);
          assertCanvasIs(png.rgba, expected, name);
        }
        // The button leaves the keyboard with the screen.
        assert.ok(await tab.evaluate(() => document.activeElement === document.getElementById('screen')));
        fs.rmSync(downloads, {recursive: true, force: true});
      });
    }

    test('shows no console error or warning', () => {
      assert.deepEqual(session.problems, []);
    });
  });
}

// The page's scripts are ES modules, each keeping its state to itself: index.html loads modules
// only, and the page adds no global of its own beside the program's loader (createVelmyr).
describe('the page\'s scripts', () => {
  test('are modules only, and leave no state in the window', async () => {
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    const scripts = [...html.matchAll(/<script\b[^>]*>/g)].map((m) => m[0]);
    assert.ok(scripts.length > 0, 'index.html loads a script');
    for (const tag of scripts) assert.match(tag, /\btype="module"/, `${tag} is a module`);
    assert.doesNotMatch(html, /<script\b[^>]*>[^<\s]/, 'no script written inside index.html');

    const server = await serveDirectory(site);
    const tab = await browser.browser.newPage();
    try {
      const driver = new PageDriver(tab);
      await driver.load(server.url + 'index.html');
      const globals = await tab.evaluate(() => Object.getOwnPropertyNames(window));
      // A document of the same origin without the page's scripts (its style sheet, shown as text), as
      // cross-origin isolated as the page under its service worker: the browser's own globals.
      await tab.goto(server.url + 'velmyr.css');
      const blank = new Set(await tab.evaluate(() => Object.getOwnPropertyNames(window)));
      const added = globals.filter((name) => !blank.has(name));
      assert.deepEqual(added.sort(), ['createVelmyr', 'velmyrProbe']);
    } finally {
      await tab.close();
      await server.close();
    }
  });
});

// The page's own benchmark (bench/web) on every worker, on 2 and on one, and on the single-thread
// program, with the orbit lanes and with the integer arithmetic alone (?VELMYR_LANES=off), and on
// the program without SIMD128, beside Google Benchmark's native software backend and split lanes on
// as many workers, in one run.
describe('the worst frame', () => {
  test('measured in the page and natively, side by side', {skip: !process.env.VELMYR_WEB_BENCH_SITE}, async () => {
    const benchSite = path.resolve(process.env.VELMYR_WEB_BENCH_SITE);
    const isolated = await serveWithRunScriptServer(benchSite);
    const plain = await serveDirectory(benchSite);
    const pageBest = async (url, {withoutSimd = false} = {}) => {
      const benchTab = await browser.browser.newPage();
      if (withoutSimd) await benchTab.evaluateOnNewDocument(refuseSimd);
      await benchTab.goto(url);
      await benchTab.waitForFunction(() => window.velmyrFrameBench && window.velmyrFrameBench.done, {timeout: 120000});
      const result = await benchTab.evaluate(() => window.velmyrFrameBench);
      await benchTab.close();
      return result;
    };
    const all = await pageBest(isolated.url + 'index.html');
    const allOff = await pageBest(isolated.url + 'index.html?VELMYR_LANES=off');
    const two = await pageBest(isolated.url + 'index.html?VELMYR_THREADS=2');
    const one = await pageBest(isolated.url + 'index.html?VELMYR_THREADS=1');
    const oneOff = await pageBest(isolated.url + 'index.html?VELMYR_THREADS=1&VELMYR_LANES=off');
    const single = await pageBest(plain.url + 'index.html');
    const singleOff = await pageBest(plain.url + 'index.html?VELMYR_LANES=off');
    const singleWithoutSimd = await pageBest(plain.url + 'index.html', {withoutSimd: true});
    await isolated.close();
    await plain.close();
    const native = {software: {}, split: {}};
    if (process.env.VELMYR_NATIVE_BENCH) {
      const out = execFileSync(process.env.VELMYR_NATIVE_BENCH, ['--benchmark_filter=^BM_WorstFrame/(software|split)/(1|2|0)(/real_time)?$',
        '--benchmark_format=json', '--benchmark_min_time=1'], {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
      for (const b of JSON.parse(out).benchmarks) native[b.name.split('/')[1]][b.name.split('/')[2]] = b.real_time;
    }
    const line = (page, nativeMs, nativeName) => `page ${page.bestMs.toFixed(0)} ms on ${page.workers} thread(s) with ${page.lanes} lanes` +
      (nativeMs === undefined ? '' : `, native ${nativeName} ${nativeMs.toFixed(1)} ms: page/native ${(page.bestMs / nativeMs).toFixed(2)}`);
    const lanesLine = (lanes, off, workers) => line(lanes, native.split[workers], 'split lanes') + '; ' +
      line(off, native.software[workers], 'software backend') + `; lanes/integer in the page ${(lanes.bestMs / off.bestMs).toFixed(3)}`;
    const title = 'worst frame (limit 254, centre -0.2+0i, step 2^-9, best of 5)';
    figure(`${title}, all workers`, lanesLine(all, allOff, '0') + `; all/one in the page ${(all.bestMs / one.bestMs).toFixed(3)}`);
    figure(`${title}, 2 workers`, line(two, native.split['2'], 'split lanes') + `; 2/one in the page ${(two.bestMs / one.bestMs).toFixed(3)}`);
    figure(`${title}, one worker`, lanesLine(one, oneOff, '1'));
    figure(`${title}, single-thread program`, lanesLine(single, singleOff, '1'));
    figure(`${title}, single-thread program without SIMD128`, line(singleWithoutSimd, native.software['1'], 'software backend') +
      `; against the integer arithmetic in the page ${(singleWithoutSimd.bestMs / singleOff.bestMs).toFixed(3)}`);
  });
});
