// The page's history and its address in Debian's Chromium: the browser's Back and Forward (and the
// page's buttons) go through the explorer's places with their full pictures, pans merge into one
// entry, a reload keeps the place, a new address typed in the same tab goes there or says why not,
// a refused address stays as written and is said over the screen, the end of a run keeps its place,
// kept places survive a reload and a store that cannot be used is said in one line, and the page's
// texts are true (the threads that draw, a bad setting, notices that go with their view).
//
// Environment: VELMYR_WEB_SITE (the built page, build/web), VELMYR_NATIVE_SCREENS (the native
// reference tool).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {launchBrowser, withoutServiceWorkers} from './browser.mjs';
import {nativeScreens, rgbaOf} from './native_screens.mjs';
import {PageDriver} from './page_driver.mjs';
import {serveDirectory, serveWithRunScriptServer} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(here, '../../build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(here, '../../build/test/velmyr_native_screens'));
const kStartPlace = 'velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15';
const kKeptTexts = {
  disabled: 'The browser lets this page keep no places: its storage is switched off',
  full: 'The browser\'s storage for this page is full: the place was not kept',
  corrupt: 'The browser\'s storage holds kept places that cannot be read; keeping a place starts a new list',
};

// The picture's 200 x 200 pixels of a screen (RGBA): what a place's full picture decides, while the
// panel beside it keeps the tails of older texts.
function picture(rgba) {
  const out = Buffer.alloc(200 * 200 * 4);
  for (let y = 0; y < 200; ++y) rgba.copy(out, y * 800, y * 1280, y * 1280 + 800);
  return out;
}

// The native full picture of the place that `keys` lead to from the start: the keys, then "." and
// "," to draw it whole.
function nativePicture(keys) {
  const [last] = nativeScreens(nativeTool, [...keys, '.', ','], {last: true});
  return picture(rgbaOf(last));
}

let browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'velmyr.wasm')), `no page built in ${site}`);
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

const modes = [
  {name: 'with workers', isolated: true, serve: serveWithRunScriptServer},
  // A plain static host in a browser that runs no service worker for the page.
  {name: 'on one thread', isolated: false, serve: serveDirectory},
];

for (const mode of modes) {
  describe(`the page's history ${mode.name}`, () => {
    let server, tab, driver;
    let problems = [];
    before(async () => { server = await mode.serve(site); });
    after(async () => {
      if (tab) await tab.close();
      await server.close();
    });

    // A new tab at `address` (a query and fragment of the page), with `setup` run in the page before
    // its scripts (a stand-in storage, say).
    async function open(address = '', {viewport = {width: 1100, height: 800}, setup = null} = {}) {
      if (tab) await tab.close();
      tab = await browser.browser.newPage();
      await tab.setViewport(viewport);
      tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
      tab.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn') problems.push(`console.${message.type()}: ${message.text()}`);
      });
      if (setup) await tab.evaluateOnNewDocument(setup);
      if (!mode.isolated) await withoutServiceWorkers(tab);
      driver = new PageDriver(tab);
      await driver.load(server.url + 'index.html' + address);
      return driver;
    }

    const fragment = () => tab.evaluate(() => decodeURIComponent(location.hash.slice(1)));
    const place = () => tab.evaluate(() => window.velmyrProbe.page.places.place);
    const text = (id) => tab.evaluate((i) => {
      const element = document.getElementById(i);
      return element.hidden ? '' : element.textContent;
    }, id);
    // Resolves once the program has gone to `p` and rested twice since: its picture is drawn.
    const placeDrawn = (p) => tab.evaluate((wanted) => new Promise((resolve) => {
      const probe = window.velmyrProbe;
      const check = () => {
        if (probe.page.places.place !== wanted) return setTimeout(check, 1);
        const rests = probe.rests;
        const again = () => (probe.rests > rests + 1 ? resolve() : setTimeout(again, 1));
        again();
      };
      check();
    }), p);
    // The address once it holds the place last shown (a run of pans reaches it within 100 ms).
    const settledFragment = async () => {
      await tab.waitForFunction(() => decodeURIComponent(location.hash.slice(1)) === window.velmyrProbe.page.places.place,
        {timeout: 10000});
      return fragment();
    };
    const historyLength = () => tab.evaluate(() => history.length);
    // The browser's history after `move` (its Back or Forward, or a button) reaches `p`, drawn.
    async function moveTo(move, p) {
      await move();
      await placeDrawn(p);
      assert.equal(await settledFragment(), p);
    }

    test('Back and Forward go through the places with their full pictures; pans are one entry', async () => {
      await open();
      const start = await historyLength();
      // The places as keys from the start, and the entries they make: "+", the pans (one entry),
      // "." and a pointer press on the picture (carried out as its pan keys).
      const steps = [['+'], ['6', '6', '6'], ['.'], ['5', '5']];
      const places = [kStartPlace];
      const keysTo = [[]];
      for (const keys of steps) {
        for (const key of keys) await driver.press(key);
        places.push(await settledFragment());
        keysTo.push([...keysTo[keysTo.length - 1], ...keys]);
      }
      assert.equal(await historyLength(), start + steps.length, 'one entry a command, one for a run of pans');
      assert.equal(new Set(places).size, places.length);
      for (let i = places.length - 2; i >= 0; --i) {
        await moveTo(() => tab.goBack(), places[i]);
        assert.ok(picture(await driver.canvasPixels()).equals(nativePicture(keysTo[i])), `back to ${places[i]}`);
      }
      assert.equal(await tab.evaluate(() => document.getElementById('back').getAttribute('aria-disabled')), 'true', 'Back at the first entry');
      for (let i = 1; i < places.length; ++i) {
        await moveTo(() => tab.goForward(), places[i]);
        assert.ok(picture(await driver.canvasPixels()).equals(nativePicture(keysTo[i])), `forward to ${places[i]}`);
      }
      // The page's own buttons, and a new command after going back, which drops the entries ahead.
      await moveTo(() => tab.click('#back'), places[places.length - 2]);
      await moveTo(() => tab.click('#back'), places[places.length - 3]);
      await moveTo(() => tab.click('#forward'), places[places.length - 2]);
      await driver.press('-');
      const branched = await settledFragment();
      assert.equal(await historyLength(), start + steps.length, 'the entry ahead went, the new one came');
      await moveTo(() => tab.goBack(), places[places.length - 2]);
      await moveTo(() => tab.goForward(), branched);
      assert.equal(await tab.evaluate(() => document.getElementById('back').getAttribute('aria-disabled')), 'false');

      // A reload keeps the place, its picture, and the history behind it.
      await driver.reload();
      assert.equal(await settledFragment(), branched);
      assert.ok(picture(await driver.canvasPixels()).equals(nativePicture([...keysTo[keysTo.length - 2], '-'])),
        'the place after a reload');
      await moveTo(() => tab.goBack(), places[places.length - 2]);
      assert.ok(picture(await driver.canvasPixels()).equals(nativePicture(keysTo[keysTo.length - 2])),
        'back after a reload');
    });

    test('a new address in the same tab goes there, or says why not and keeps what was written', async () => {
      await open();
      await driver.press('+');
      const zoomed = await settledFragment();
      const there = 'velmyr=1&re=-0.75&im=0.1&zoom=400&step=0.004999999888241291&limit=40';
      const length = await historyLength();
      await tab.evaluate((p) => { location.hash = p; }, there);
      await placeDrawn(there);
      assert.equal(await historyLength(), length + 1, 'the typed address is one entry');
      const drawnThere = picture(await driver.canvasPixels());
      // Opened in a tab of its own, the place draws the same picture.
      const kept = tab;
      tab = null;
      const other = await browser.browser.newPage();
      if (!mode.isolated) await withoutServiceWorkers(other);
      const otherDriver = new PageDriver(other);
      await otherDriver.load(server.url + 'index.html#' + there);
      assert.ok(picture(await otherDriver.canvasPixels()).equals(drawnThere), 'the picture of the typed place');
      await other.close();
      tab = kept;
      driver = new PageDriver(tab);
      await moveTo(() => tab.goBack(), zoomed);

      // A fragment that is no place: said over the screen, quoted; the view and the address stay.
      await tab.evaluate(() => { location.hash = 'velmyr=1&re=nowhere'; });
      await tab.waitForFunction(() => !document.getElementById('place-notice').hidden, {timeout: 10000});
      assert.match(await text('place-notice'), /^The place in the address "velmyr=1&re=nowhere" cannot be opened: /);
      assert.equal(await fragment(), 'velmyr=1&re=nowhere');
      assert.equal(await place(), zoomed, 'the view stays');
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await fragment(), 'velmyr=1&re=nowhere', 'the refused text stays in the address');
      // The user moves: the notice goes, and the address takes the new place.
      await driver.press('+');
      const moved = await settledFragment();
      assert.notEqual(moved, zoomed);
      assert.equal(await text('place-notice'), '');
    });

    test('a refused address at the start stays as written, said over the screen at every layout', async () => {
      const [start] = nativeScreens(nativeTool, []);
      const cases = [
        ['#hello', 'The place in the address "hello" cannot be opened: it is not a Velmyr place, which begins with velmyr=1&'],
        ['#velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=300',
          'The place in the address "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=300" cannot be ' +
          'opened: limit=300 is not a whole number from 1 to 254'],
      ];
      const viewports = [{width: 1536, height: 730}, {width: 360, height: 640}, {width: 640, height: 360}];
      for (const viewport of viewports) {
        for (const [address, line] of cases) {
          await open(address, {viewport});
          const what = `${address} at ${viewport.width} x ${viewport.height}`;
          assert.equal(await text('place-notice'), line, what);
          assert.equal(await fragment(), decodeURIComponent(address.slice(1)), `${what}: the address stays`);
          assert.ok((await driver.canvasPixels()).equals(rgbaOf(start)), `${what}: the start view`);
          const seen = await tab.evaluate(() => {
            const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
            return {notice: box('place-notice'), stage: box('stage'), height: innerHeight, width: innerWidth};
          });
          assert.ok(seen.notice.top >= seen.stage.top && seen.notice.bottom <= seen.stage.bottom + 0.5 &&
            seen.notice.bottom <= seen.height && seen.notice.right <= seen.width, `${what}: over the screen, in the window`);
        }
      }
      await driver.press('6');
      assert.equal(await text('place-notice'), '', 'the notice goes with the next good place');
      assert.notEqual(await settledFragment(), decodeURIComponent(cases[1][0].slice(1)));
    });

    test('after the end the first choice starts again at the last place, the second at the start view', async () => {
      for (const end of ['Escape', 'report']) {
        let last, shown = null;
        if (end === 'Escape') {
          await open();
          for (const key of ['+', '+', '4', '4', '.']) await driver.press(key);
          last = await settledFragment();
          shown = picture(await driver.canvasPixels());
          await driver.press('Escape', 0);
        } else {
          // Far out at limit 1, then "-" until a picture overflows: the report, and a key to end it.
          const far = `velmyr=1&re=0&im=0&zoom=${100 / 2 ** 505}&step=${0.019999999552965164 * 2 ** 505}&limit=1`;
          await open('#' + far);
          assert.equal(await place(), far);
          for (let i = 0; i < 20 && !(await driver.consoleText()).includes('Overflow'); ++i) await driver.press('-', 1);
          assert.match(await driver.consoleText(), /Overflow/);
          last = await fragment();
          // The key that ends the run after the report is taken once the prompt shows.
          await tab.waitForFunction(() => document.getElementById('console').textContent.includes('Hit any key'),
            {timeout: 10000});
          await driver.settle(1);
          await tab.keyboard.press('Space');
        }
        await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 10000});
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'again');
        await tab.keyboard.press('Enter');
        await tab.waitForFunction(() => window.velmyrProbe.runs === 2 && window.velmyrProbe.firstIdleMs !== null, {timeout: 20000});
        await driver.settle(0);
        assert.equal(await place(), last, `${end}: the run starts again at the last place`);
        if (shown) assert.ok(picture(await driver.canvasPixels()).equals(shown), `${end}: its picture`);
        await driver.press('Escape', 0);
        await tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 10000});
        const length = await historyLength();
        await tab.click('#again-start');
        await tab.waitForFunction(() => window.velmyrProbe.runs === 3 && window.velmyrProbe.firstIdleMs !== null, {timeout: 20000});
        await driver.settle(0);
        assert.equal(await settledFragment(), kStartPlace, `${end}: the second choice starts at the start view`);
        assert.ok((await driver.canvasPixels()).equals(rgbaOf(nativeScreens(nativeTool, [])[0])));
        assert.equal(await historyLength(), length + 1, 'in an entry of its own');
        await moveTo(() => tab.goBack(), last);
      }
    });

    test('kept places survive a reload, go to their place and can be removed', async () => {
      await open();
      await tab.evaluate(() => localStorage.clear());
      await driver.press('+');
      const first = await settledFragment();
      await tab.click('#keep');
      await driver.press('6');
      await driver.press('.');
      const second = await settledFragment();
      await tab.click('#keep');
      await tab.click('#keep');  // the same place again: still one
      await driver.reload();
      const kept = await tab.evaluate(() => [...document.querySelectorAll('#kept .kept-go')].map((b) => ({
        place: b.title, src: b.querySelector('img').src, width: b.querySelector('img').naturalWidth})));
      assert.deepEqual(kept.map((k) => k.place), [second, first], 'newest first, after a reload');
      for (const k of kept) assert.ok(k.src.startsWith('data:image/png;base64,') && k.width === 40);
      assert.equal(await text('kept-notice'), '');
      const length = await historyLength();
      await tab.click('#kept .kept-place:nth-child(2) .kept-go');
      await placeDrawn(first);
      assert.equal(await historyLength(), length + 1, 'going to a kept place is an entry');
      assert.ok(picture(await driver.canvasPixels()).equals(nativePicture(['+'])), 'the kept place\'s picture');
      await tab.click('#kept .kept-place:nth-child(1) .kept-remove');
      await driver.reload();
      assert.deepEqual(await tab.evaluate(() => [...document.querySelectorAll('#kept .kept-go')].map((b) => b.title)), [first]);
    });

    test('a store that is corrupt, full or switched off is said in one line, and the page goes on', async () => {
      const cases = [
        {name: 'corrupt', line: kKeptTexts.corrupt, atStart: true,
          setup: () => localStorage.setItem('velmyr-kept-places', '[{"place": 7}]')},
        {name: 'not JSON', line: kKeptTexts.corrupt, atStart: true,
          setup: () => localStorage.setItem('velmyr-kept-places', 'velmyr=1&re=0')},
        {name: 'switched off', line: kKeptTexts.disabled, atStart: true,
          setup: () => Object.defineProperty(window, 'localStorage', {get() { throw new DOMException('no', 'SecurityError'); }})},
        {name: 'full', line: kKeptTexts.full, atStart: false,
          setup: () => { Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); }; }},
      ];
      for (const c of cases) {
        await open('', {setup: c.setup});
        assert.equal(await text('kept-notice'), c.atStart ? c.line : '', c.name);
        await driver.press('+');
        await tab.click('#keep');
        assert.equal(await text('kept-notice'), c.name === 'corrupt' || c.name === 'not JSON' ? '' : c.line, `${c.name}, after Keep`);
        await driver.press('+');
        assert.ok((await settledFragment()).includes('zoom=400'), `${c.name}: the page goes on`);
        await tab.evaluate(() => localStorage.clear()).catch(() => {});
      }
    });

    test('says how many threads draw, a bad setting on the page, and notices go with their view', async () => {
      await open('?VELMYR_THREADS=1');
      assert.equal(await text('threads'), mode.isolated ? 'drawn on one thread'
        : 'drawn on one thread: the page is not cross-origin isolated, and the browser runs no service worker for it');
      if (mode.isolated) {
        await open('?VELMYR_THREADS=2');
        assert.equal(await text('threads'), 'drawn on 2 threads');
        await open();
        const workers = await tab.evaluate(() => window.velmyrProbe.page.workers);
        assert.equal(await text('threads'), workers === 1 ? 'drawn on one thread' : `drawn on ${workers} threads`);
      }
      const problemsBefore = problems.length;
      await open('?VELMYR_THREADS=many');
      const workers = await tab.evaluate(() => Math.max(1, window.velmyrProbe.page.workers));
      assert.equal(await text('diagnostic'), `velmyr: VELMYR_THREADS must be a whole number from 1 to 256; using ${workers}`);
      // That line goes to the console too; it is the one this test asked for.
      problems = problems.slice(0, problemsBefore);

      await open();
      await browser.browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await tab.bringToFront();
      await tab.click('#copy-link');
      await tab.waitForFunction(() => document.getElementById('copied').textContent === 'Link copied', {timeout: 10000});
      await driver.press('+');
      assert.equal(await text('copied'), '', '"Link copied" goes when the view changes');
      await tab.click('#copy-link');
      await tab.waitForFunction(() => document.getElementById('copied').textContent === 'Link copied', {timeout: 10000});
      await driver.press('6');
      assert.equal(await text('copied'), '', 'a pan changes the view too');
    });

    test('shows no console error or warning', () => {
      assert.deepEqual(problems, []);
    });
  });
}
