// The page's places in Debian's Chromium: the address always holds the view's place and opening it
// gives the same picture; the saved PNG carries the place and opening it goes there; what cannot be
// opened is said in one line and the run starts as usual; "Copy link" copies the address.
//
// Environment: VELMYR_WEB_SITE (the built page, build/web), VELMYR_NATIVE_SCREENS (the native
// reference tool).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {launchBrowser, withoutServiceWorkers} from './browser.mjs';
import {nativeScreens, rgbaOf} from './native_screens.mjs';
import {PageDriver} from './page_driver.mjs';
import {decodePng} from './png_decode.mjs';
import {serveDirectory, serveWithRunScriptServer} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(here, '../../build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(here, '../../build/test/velmyr_native_screens'));
const kStartPlace = 'velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15';
const kQuickKeys = ['6', '6', '6', '4', '4', '4', '5', '8', '5', '5', '.', ','];

let browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'velmyr.wasm')), `no page built in ${site}`);
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

// The picture's 200 x 200 pixels of a canvas (RGBA), which the view alone decides; the panel beside
// it keeps the tails of older texts.
function picture(rgba) {
  const out = Buffer.alloc(200 * 200 * 4);
  for (let y = 0; y < 200; ++y) rgba.copy(out, y * 800, y * 1280, y * 1280 + 800);
  return out;
}

// A fixed-seed generator of key walks.
function walkOf(seed, length) {
  let state = seed;
  const next = (n) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % n;
  };
  const keys = [];
  for (let i = 0; i < length; ++i) {
    const key = '8546+-.,'[next(8)];
    const run = key === '+' || key === '-' ? 1 : 1 + next(6);
    for (let r = 0; r < run; ++r) keys.push(key);
  }
  // A last key that draws the whole picture: pans keep pixels computed from earlier centres.
  keys.push('.', ',');
  return keys;
}

async function pngChunkText(bytes, keyword) {
  const texts = [];
  for (let offset = 8; offset < bytes.length;) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'tEXt') {
      const zero = body.indexOf(0);
      if (body.toString('latin1', 0, zero) === keyword) texts.push(body.toString('latin1', zero + 1));
    }
    if (type === 'IEND') break;
    offset += 12 + length;
  }
  return texts;
}

const modes = [
  {name: 'with workers', serve: serveWithRunScriptServer, serviceWorkers: true},
  // A plain static host in a browser that runs no service worker for the page.
  {name: 'on one thread', serve: serveDirectory, serviceWorkers: false},
];

for (const mode of modes) {
  describe(`the page's places ${mode.name}`, () => {
    let server, tab, driver;
    const problems = [];
    before(async () => { server = await mode.serve(site); });
    after(async () => {
      if (tab) await tab.close();
      await server.close();
    });

    async function open(fragment = '') {
      if (tab) await tab.close();
      tab = await browser.browser.newPage();
      tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
      tab.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn') problems.push(`console.${message.type()}: ${message.text()}`);
      });
      if (!mode.serviceWorkers) await withoutServiceWorkers(tab);
      driver = new PageDriver(tab);
      await driver.load(server.url + 'index.html' + fragment);
      return driver;
    }

    const fragmentOf = () => tab.evaluate(() => decodeURIComponent(location.hash.slice(1)));
    // Resolves once the program has gone to place `p` and rested twice since: its picture is drawn (an
    // idle page rests every 100 ms at most).
    const placeDrawn = (p) => tab.evaluate((place) => new Promise((resolve) => {
      const probe = window.velmyrProbe;
      const check = () => {
        if (probe.page.places.place !== place) return setTimeout(check, 1);
        const rests = probe.rests;
        const again = () => (probe.rests > rests + 1 ? resolve() : setTimeout(again, 1));
        again();
      };
      check();
    }), p);
    // The address once it holds the place last shown (it is replaced at most ten times a second).
    const currentFragment = async () => {
      await tab.waitForFunction(() => decodeURIComponent(location.hash.slice(1)) === window.velmyrProbe.page.places.place,
        {timeout: 10000});
      return fragmentOf();
    };

    test('the address follows every key, a run of pans one history entry, and opened again gives the same picture', async () => {
      for (const [seed, deep] of [[1, 0], [2, 35]]) {
        await open();
        assert.equal(await currentFragment(), kStartPlace);
        const historyLength = await tab.evaluate(() => history.length);
        const keys = [...Array(deep).fill('+'), ...walkOf(seed, 30)];
        const seen = new Set();
        // Each press is settled when it returns, so its place is told; the address takes it within
        // its interval, however fast the page drew.
        for (const key of keys) {
          await driver.press(key);
          seen.add(await currentFragment());
        }
        assert.ok(seen.size > 10, 'the address changed with the keys');
        // Keys faster than the address is replaced (pans take a few milliseconds each): it ends with
        // the last place all the same. A limit key last draws the whole picture.
        for (const key of kQuickKeys) await driver.press(key);
        // One entry for each command that changes the place but a pan, and one for each run of pans.
        let entries = 0, limit = 15, previous = '';
        for (const key of [...keys, ...kQuickKeys]) {
          const pan = '8546'.includes(key);
          const changes = key === '.' ? limit < 254 : key === ',' ? limit > 1 : true;
          if (key === '.') limit = Math.min(254, limit + 1);
          if (key === ',') limit = Math.max(1, limit - 1);
          if (changes && !(pan && '8546'.includes(previous))) entries += 1;
          previous = changes || pan ? key : previous;
        }
        assert.equal(await tab.evaluate(() => history.length), Math.min(50, historyLength + entries), 'the history\'s entries');
        const drawn = await driver.canvasPixels();
        const place = await currentFragment();
        const [native] = nativeScreens(nativeTool, [...keys, ...kQuickKeys], {last: true});
        assert.ok(picture(drawn).equals(picture(rgbaOf(native))), 'the keys drew the native picture');
        await open('#' + place);
        assert.equal(await currentFragment(), place);
        assert.ok(picture(await driver.canvasPixels()).equals(picture(drawn)), `the picture at ${place}`);
        assert.equal(await tab.evaluate(() => document.getElementById('place-notice').textContent), '');
      }
    });

    test('the saved PNG carries the place beside the same pixels, and opening it goes there', async () => {
      await open();
      const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-place-downloads-'));
      const cdp = await browser.browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
      for (const key of [...Array(6).fill('4'), '+', '+', ...Array(5).fill('8'), '.', '+']) await driver.press(key);
      const drawn = await driver.canvasPixels();
      const place = await currentFragment();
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
      assert.equal(await completed, 'completed');
      const file = path.join(downloads, 'velmyr-0001.png');
      const bytes = fs.readFileSync(file);
      assert.ok(decodePng(bytes).rgba.equals(drawn), 'the saved pixels are the canvas');
      assert.deepEqual(await pngChunkText(bytes, 'velmyr-place'), [place]);
      assert.equal((await pngChunkText(bytes, 'Description')).length, 1);

      // Opened from the start view with the file picker: the place's picture, and the address.
      await open();
      const [chooser] = await Promise.all([tab.waitForFileChooser(), tab.click('#open-picture')]);
      await chooser.accept([file]);
      await placeDrawn(place);
      assert.equal(await currentFragment(), place);
      assert.ok(picture(await driver.canvasPixels()).equals(picture(drawn)), 'the opened picture\'s place');

      // Dropped on the page, from a fresh start.
      await open();
      const dropped = bytes.toString('base64');
      await tab.evaluate((data) => {
        const raw = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([raw], 'velmyr-0001.png', {type: 'image/png'}));
        document.getElementById('screen').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
      }, dropped);
      await placeDrawn(place);
      assert.equal(await currentFragment(), place);
      assert.ok(picture(await driver.canvasPixels()).equals(picture(drawn)), 'the dropped picture\'s place');
      fs.rmSync(downloads, {recursive: true, force: true});
    });

    test('an address or a file without a good place is said in one line; the view stays', async () => {
      const [start] = nativeScreens(nativeTool, []);
      const cases = [
        ['#velmyr=1&re=0&im=0&zoom=100&step=0&limit=15',
          'The place in the address "velmyr=1&re=0&im=0&zoom=100&step=0&limit=15" cannot be opened: step=0 is not greater than 0'],
        ['#velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=300',
          'The place in the address "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=300" cannot be opened: ' +
          'limit=300 is not a whole number from 1 to 254'],
        ['#hello', 'The place in the address "hello" cannot be opened: it is not a Velmyr place, which begins with velmyr=1&'],
        ['#%E0%A4%A', 'The place in the address "%E0%A4%A" cannot be opened: it is not a Velmyr place, which begins with velmyr=1&'],
      ];
      for (const [fragment, line] of cases) {
        await open(fragment);
        assert.equal(await tab.evaluate(() => document.getElementById('place-notice').textContent), line);
        assert.ok((await driver.canvasPixels()).equals(rgbaOf(start)), `${fragment}: the start view`);
        // The refused text stays in the address, as the user wrote it, until the user moves.
        assert.equal(await tab.evaluate(() => location.hash), fragment);
      }
      await open();
      await driver.press('+');
      const drawn = await driver.canvasPixels();
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-place-files-'));
      const files = [
        ['notes.txt', Buffer.from('hello'), 'The picture "notes.txt" cannot be opened: it is not a PNG file'],
        ['cut.png', Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A]), 'The picture "cut.png" cannot be opened: the PNG file is truncated'],
        ['huge.png', Buffer.alloc(5 * 1024 * 1024, 0x89),
          'The picture "huge.png" cannot be opened: the file is larger than 4 MiB, far larger than a saved picture'],
      ];
      for (const [name, bytes, line] of files) {
        fs.writeFileSync(path.join(dir, name), bytes);
        const [chooser] = await Promise.all([tab.waitForFileChooser(), tab.click('#open-picture')]);
        await chooser.accept([path.join(dir, name)]);
        await tab.waitForFunction((l) => document.getElementById('place-notice').textContent === l, {timeout: 20000}, line);
        assert.ok((await driver.canvasPixels()).equals(drawn), `${name}: the view stays`);
      }
      fs.rmSync(dir, {recursive: true, force: true});
    });

    // A paste on the page, as the browser delivers Ctrl+V or its Paste to the screen.
    const paste = (text) => tab.evaluate((t) => {
      const transfer = new DataTransfer();
      transfer.setData('text/plain', t);
      document.getElementById('screen').dispatchEvent(new ClipboardEvent('paste', {clipboardData: transfer, bubbles: true, cancelable: true}));
    }, text);

    test('a place pasted on the page goes there in every form a user holds it; any other text is said in one line', async () => {
      const place = 'velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=40';
      await open('#' + place);
      const drawn = picture(await driver.canvasPixels());
      for (const form of [place, '#' + place, `  ${server.url}index.html?VELMYR_THREADS=2#${place}\n`]) {
        await open();
        await paste(form);
        await placeDrawn(place);
        assert.equal(await currentFragment(), place, JSON.stringify(form));
        assert.ok(picture(await driver.canvasPixels()).equals(drawn), `the picture of the pasted ${JSON.stringify(form)}`);
      }
      // Ctrl+V on the screen, from the clipboard itself.
      await open();
      await browser.browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await tab.bringToFront();
      await tab.evaluate((t) => navigator.clipboard.writeText(t), '#' + place);
      await tab.keyboard.down('Control');
      await tab.keyboard.press('KeyV', {commands: ['paste']});
      await tab.keyboard.up('Control');
      await placeDrawn(place);
      assert.equal(await currentFragment(), place, 'Ctrl+V');
      assert.ok(picture(await driver.canvasPixels()).equals(drawn), 'the picture of the place Ctrl+V pasted');
      await driver.press('+');
      const zoomed = await driver.canvasPixels();
      const zoomedPlace = await currentFragment();
      const tiny = 'velmyr=1&re=1e-400&im=0&zoom=100&step=0.019999999552965164&limit=15';
      const refusals = [
        ['hello', 'The pasted text "hello" cannot be opened: it is not a Velmyr place, which begins with velmyr=1&'],
        [tiny, `The pasted text "${tiny}" cannot be opened: re=1e-400 is too close to 0 for a binary64 number, which would hold it as 0`],
        [server.url, `The pasted text "${server.url}" cannot be opened: the address holds no place, which follows a # in a Velmyr link`],
        [' '.repeat(3000), `The pasted text "${' '.repeat(200)}..." cannot be opened: the text is longer than 2000 characters`],
      ];
      for (const [text, line] of refusals) {
        await paste(text);
        await tab.waitForFunction((l) => document.getElementById('place-notice').textContent === l, {timeout: 20000}, line);
        assert.ok((await driver.canvasPixels()).equals(zoomed), `${line}: the view stays`);
        assert.equal(await currentFragment(), zoomedPlace);
      }
    });

    test('"Copy link" puts the address on the clipboard', async () => {
      await open();
      await browser.browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await tab.bringToFront();
      await driver.press('+');
      await tab.click('#copy-link');
      await tab.waitForFunction(() => document.getElementById('copied').textContent !== '', {timeout: 10000});
      assert.equal(await tab.evaluate(() => document.getElementById('copied').textContent), 'Link copied');
      const copied = await tab.evaluate(() => navigator.clipboard.readText());
      await currentFragment();
      assert.equal(copied, await tab.evaluate(() => location.href));
      assert.ok(copied.endsWith('#' + 'velmyr=1&re=0&im=0&zoom=200&step=0.009999999776482582&limit=15'), copied);
      assert.ok(await tab.evaluate(() => document.activeElement === document.getElementById('screen')));
    });

    test('shows no console error or warning', () => {
      assert.deepEqual(problems, []);
    });
  });
}
