// The pointer on the web page in Debian's Chromium: mouse clicks, taps (the DevTools protocol's touch
// emulation), the wheel and the buttons under the screen must leave the canvas, byte for byte, as the
// native program's screen after the keys they stand for; and the page must show the whole screen and
// its buttons without sideways scrolling from a phone's window to a desktop's.
//
// Environment: VELMYR_WEB_SITE (the built page, build/web), VELMYR_NATIVE_SCREENS (the native
// reference tool); VELMYR_PAGE_SHOTS, a directory for the layout screenshots (default: a temporary
// one, named in the output).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {launchBrowser, withoutServiceWorkers} from './browser.mjs';
import {nativeScreens, rgbaOf} from './native_screens.mjs';
import {PageDriver, firstDifference} from './page_driver.mjs';
import {serveDirectory} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(here, '../../build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(here, '../../build/test/velmyr_native_screens'));
const shots = process.env.VELMYR_PAGE_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-page-shots-'));
fs.mkdirSync(shots, {recursive: true});

let browser, server, tab, driver;

function assertCanvasIs(got, expected, what) {
  const difference = firstDifference(got, expected);
  assert.equal(difference, null, `${what}: the canvas differs from the native screen at ${JSON.stringify(difference)}`);
}

// The pan keys that bring picture pixel (c, r) to the centre, columns first, one step each.
function keysFor(c, r) {
  const keys = [];
  for (let i = 0; i < Math.abs(c - 100); ++i) keys.push(c > 100 ? '6' : '4');
  for (let i = 0; i < Math.abs(r - 100); ++i) keys.push(r > 100 ? '5' : '8');
  return keys;
}

// The keys of a wheel notch or a pinch's doubling at screen pixel (c, r): in, "+" and then the pans
// that bring (c, r) to the centre; out, the pans the other way and then "-"; off the picture, the zoom
// key alone.
function notchKeys(c, r, zoomIn) {
  if (c < 0 || c > 199 || r < 0 || r > 199) return [zoomIn ? '+' : '-'];
  return zoomIn ? ['+', ...keysFor(c, r)] : [...keysFor(200 - c, 200 - r), '-'];
}

// The keys of a drag by (dx, dy) screen pixels: the picture follows, a pan key the other way a pixel.
function dragKeys(dx, dy) {
  return [...Array(Math.abs(dx)).fill(dx > 0 ? '4' : '6'), ...Array(Math.abs(dy)).fill(dy > 0 ? '8' : '5')];
}

// A small fixed-seed generator, so that every run clicks the same pixels.
function generator(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

async function openPage(viewport) {
  if (tab) await tab.close();
  tab = await browser.browser.newPage();
  tab.on('pageerror', (error) => console.error('page error:', error.message));
  await tab.setViewport(viewport);
  // On one thread, as a browser without service workers runs it, so that a drawing lasts.
  await withoutServiceWorkers(tab);
  driver = new PageDriver(tab);
  await driver.load(server.url + 'index.html');
}

// A whole client point at about fraction (fx, fy) of screen pixel (x, y)'s square on the canvas as
// shown, and the screen pixel under that point: the browser hands its pointer events whole CSS
// pixels, so below scale 1, where a screen pixel is less than one of them, the point's own pixel is
// the one to expect.
async function clientPoint(x, y, fx = 0.5, fy = 0.5) {
  const box = await tab.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  const px = Math.floor(box.left + ((x + fx) * box.width) / 320), py = Math.floor(box.top + ((y + fy) * box.height) / 200);
  return {x: px, y: py, pixel: [Math.floor(((px - box.left) * 320) / box.width), Math.floor(((py - box.top) * 200) / box.height)]};
}

// Does `act` (which queues one press) and waits until the explorer has carried it out.
async function carriedOut(act) {
  const before = await tab.evaluate(() => window.velmyrProbe.taken);
  await act();
  await tab.evaluate((n) => new Promise((resolve) => {
    const probe = window.velmyrProbe;
    const check = () => (probe.taken >= n && probe.rests > probe.restsAtTake && window.velmyrProbe.bridge.events.length === 0
      ? resolve() : probe.waiters.push(check));
    check();
  }), before + 1);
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
  console.log(`\nThe page's layout screenshots: ${shots}`);
});

describe('the pointer on the web page', () => {
  // Whole scales 3, 2 and 1, and one below 1 (a window narrower than the screen).
  const viewports = [
    {width: 1100, height: 800, scale: 3},
    {width: 700, height: 500, scale: 2},
    {width: 360, height: 640, scale: 1},
    {width: 290, height: 600, scale: null},
  ];
  for (const viewport of viewports) {
    test(`clicks at ${viewport.width} x ${viewport.height} centre the pixel under them as its pan keys do`, async () => {
      await openPage({width: viewport.width, height: viewport.height});
      const random = generator(viewport.width);
      const keys = [];
      const targets = [[random(200), random(200)], [random(200), random(200)], [0, 199]];
      for (const [i, [c, r]] of targets.entries()) {
        // Anywhere in the pixel's square: its top-left corner and its bottom-right one.
        const corner = i % 2 === 0 ? 0 : 0.99;
        const point = await clientPoint(c, r, corner, corner);
        if (viewport.scale) assert.deepEqual(point.pixel, [c, r], 'the square of a whole scale lies on whole CSS pixels');
        await carriedOut(() => tab.mouse.click(point.x, point.y));
        keys.push(...keysFor(...point.pixel));
        const [expected] = nativeScreens(nativeTool, keys, {last: true});
        assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), `after a click on (${point.pixel})`);
      }
      // On the panel, the gap beside the picture and the right-hand mouse button: nothing.
      for (const [x, y] of [[260, 40], [203, 100]]) {
        const point = await clientPoint(x, y);
        await carriedOut(() => tab.mouse.click(point.x, point.y));
      }
      const inside = await clientPoint(50, 50);
      await tab.mouse.click(inside.x, inside.y, {button: 'right'});
      await driver.settle();
      const [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), 'after clicks off the picture and a right click');
    });
  }

  test('a tap centres the pixel under the finger, and the buttons are their keys', async () => {
    await openPage({width: 360, height: 640, hasTouch: true, isMobile: true});
    const keys = [];
    for (const [c, r] of [[150, 40], [20, 180]]) {
      const point = await clientPoint(c, r);
      assert.deepEqual(point.pixel, [c, r]);
      await carriedOut(() => tab.touchscreen.tap(point.x, point.y));
      keys.push(...keysFor(c, r));
      const [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), `after a tap on (${c}, ${r})`);
    }
    for (const [id, key] of [['zoom-in', '+'], ['limit-up', '.'], ['limit-up', '.'], ['zoom-out', '-'], ['limit-down', ',']]) {
      const box = await (await tab.$('#' + id)).boundingBox();
      await carriedOut(() => tab.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2));
      keys.push(key);
      const [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), `after the button ${id}`);
    }
    const focused = await tab.evaluate(() => document.activeElement === document.getElementById('screen'));
    assert.ok(focused, 'the screen keeps the keyboard after the buttons');
  });

  test('the wheel zooms in away from the user and out towards, a notch a zoom, and never scrolls the page', async () => {
    await openPage({width: 700, height: 500});
    await tab.evaluate(() => { document.body.style.minHeight = '5000px'; window.scrollTo(0, 0); });
    const point = await clientPoint(100, 100);
    await tab.mouse.move(point.x, point.y);
    const keys = [];
    for (const [deltaY, key] of [[-100, '+'], [-100, '+'], [100, '-']]) {
      await carriedOut(() => tab.mouse.wheel({deltaY}));
      keys.push(key);
      const [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), `after the wheel by ${deltaY}`);
    }
    assert.equal(await tab.evaluate(() => window.scrollY), 0);
  });

  // Swipes over the picture on a phone, up, down, sideways from its edges (where a browser's back
  // and forward gestures start) and flung: none scrolls the page, pulls it past its ends or leaves it,
  // each drags the picture as its pan keys would (the one that starts on the panel drags nothing),
  // and every move of the finger is kept from the browser. The same swipe over the text below the
  // screen scrolls the page, as it should.
  test('no swipe over the picture scrolls or leaves the page, in a phone viewport with touch', async () => {
    await openPage({width: 360, height: 640, hasTouch: true, isMobile: true, deviceScaleFactor: 2});
    await tab.evaluate(() => {
      document.body.style.minHeight = '3000px';
      window.scrollTo(0, 4);
      window.velmyrSameDocument = true;
      window.velmyrTouchMoves = {all: 0, kept: 0};
      window.addEventListener('touchmove', (event) => {
        window.velmyrTouchMoves.all += 1;
        if (event.defaultPrevented) window.velmyrTouchMoves.kept += 1;
      });
    });
    // The place in the address follows the drags; the page, its document and its scroll stay.
    const where = () => tab.evaluate(() => ({x: window.scrollX, y: window.scrollY, page: location.pathname + location.search,
      same: window.velmyrSameDocument === true}));
    const before = await where();
    assert.equal(before.y, 4, 'the page can scroll');
    const cdp = await tab.target().createCDPSession();
    const swipe = async (from, to, steps) => {
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [from]});
      for (let i = 1; i <= steps; ++i) {
        const at = {x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps};
        await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [at]});
      }
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      // A fling would go on scrolling for a while after the finger leaves.
      await new Promise((resolve) => setTimeout(resolve, 300));
    };
    const [left, right, top, bottom] = await Promise.all([clientPoint(1, 100), clientPoint(318, 100),
      clientPoint(100, 10), clientPoint(100, 190)]);
    const swipes = [
      ['up', bottom, top, 10],
      ['down', top, bottom, 10],
      ['from the left edge to the right', left, right, 10],
      ['from the right edge to the left', right, left, 10],
      ['flung up', bottom, top, 2],
    ];
    for (const [what, from, to, steps] of swipes) {
      await swipe(from, to, steps);
      assert.deepEqual(await where(), before, `a swipe ${what} over the picture moved the page`);
    }
    const moves = await tab.evaluate(() => window.velmyrTouchMoves);
    assert.ok(moves.all >= swipes.length, `the swipes were seen: ${JSON.stringify(moves)}`);
    assert.equal(moves.kept, moves.all, 'every move over the picture is kept from the browser');
    const swiped = [];
    for (const [, from, to] of swipes) {
      if (from.pixel[0] > 199) continue;
      swiped.push(...dragKeys(to.pixel[0] - from.pixel[0], to.pixel[1] - from.pixel[1]));
    }
    await driver.settle();
    const [expected] = nativeScreens(nativeTool, swiped, {last: true});
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), 'after the swipes');
    const help = await (await tab.$('#help')).boundingBox();
    const below = {x: help.x + help.width / 2, y: help.y + help.height / 2};
    await swipe(below, {x: below.x, y: below.y - 150}, 10);
    assert.ok((await where()).y > before.y, 'a swipe on the text below the screen scrolls the page');
  });

  test('the wheel zooms at the point under the pointer, a notch a zoom, and over the panel about the centre', async () => {
    await openPage({width: 700, height: 500});
    const random = generator(7);
    const keys = [];
    for (const [c, r, deltaY] of [[random(200), random(200), -100], [random(200), random(200), -100],
      [random(200), random(200), 100], [0, 199, 100], [260, 30, -100], [205, 150, 100]]) {
      const point = await clientPoint(c, r);
      await tab.mouse.move(point.x, point.y);
      await carriedOut(() => tab.mouse.wheel({deltaY}));
      keys.push(...notchKeys(c, r, deltaY < 0));
      const [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), `after the wheel by ${deltaY} at (${c}, ${r})`);
    }
  });

  for (const viewport of [{width: 700, height: 500}, {width: 1100, height: 800}]) {
    test(`a mouse drag at ${viewport.width} x ${viewport.height} pans a key a screen pixel, and a press released unmoved centres`, async () => {
      await openPage(viewport);
      const keys = [];
      const from = await clientPoint(120, 150), across = await clientPoint(47, 150), up = await clientPoint(47, 61);
      await tab.mouse.move(from.x, from.y);
      await tab.mouse.down();
      await tab.mouse.move(across.x, across.y, {steps: 9});
      await carriedOut(() => tab.mouse.move(up.x, up.y, {steps: 7}));
      await tab.mouse.up();
      await driver.settle();
      keys.push(...dragKeys(across.pixel[0] - from.pixel[0], 0), ...dragKeys(0, up.pixel[1] - across.pixel[1]));
      let [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), 'after a drag left and up');
      // Out past the picture and the canvas and back: the picture follows all the way.
      const beyond = {x: from.x + 900, y: from.y};
      await tab.mouse.move(from.x, from.y);
      await tab.mouse.down();
      await tab.mouse.move(beyond.x, beyond.y, {steps: 3});
      await carriedOut(() => tab.mouse.move(across.x, across.y, {steps: 3}));
      await tab.mouse.up();
      await driver.settle();
      keys.push(...dragKeys(across.pixel[0] - from.pixel[0], 0));
      [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), 'after a drag beyond the canvas and back');
      // A move within the pressed pixel's square is no drag.
      const corner = await clientPoint(30, 170, 0, 0), far = await clientPoint(30, 170, 0.99, 0.99);
      await tab.mouse.move(corner.x, corner.y);
      await tab.mouse.down();
      await tab.mouse.move(far.x, far.y);
      await carriedOut(() => tab.mouse.up());
      keys.push(...keysFor(30, 170));
      [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), 'after a press with a move within its pixel');
    });
  }

  // A phone: one finger drags, two fingers pinch out and in (one zoom a doubling of their distance,
  // about the point between them), a double tap zooms in; the page itself never scales, scrolls or
  // leaves, and every screen is the keys' screen.
  test('one-finger drag, pinch and double tap in a phone viewport are their keys, and the page stays', async () => {
    await openPage({width: 360, height: 640, hasTouch: true, isMobile: true});
    await tab.evaluate(() => {
      document.body.style.minHeight = '3000px';
      window.scrollTo(0, 4);
      window.velmyrSameDocument = true;
    });
    // The address's place follows the explorer; the page, its document, its scroll and its scale stay.
    const where = () => tab.evaluate(() => ({y: window.scrollY, page: location.pathname + location.search,
      same: window.velmyrSameDocument === true, scale: window.visualViewport.scale}));
    const before = await where();
    const cdp = await tab.target().createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    const keys = [];
    const check = async (what) => {
      const [expected] = nativeScreens(nativeTool, keys, {last: true});
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(expected), what);
      assert.deepEqual(await where(), before, `${what}: the page moved or scaled`);
    };

    const from = await clientPoint(40, 50), to = await clientPoint(140, 50), down = await clientPoint(140, 130);
    await touch('touchStart', [{x: from.x, y: from.y, id: 1}]);
    for (let i = 1; i <= 8; ++i) await touch('touchMove', [{x: from.x + ((to.x - from.x) * i) / 8, y: from.y, id: 1}]);
    for (let i = 1; i <= 7; ++i) await touch('touchMove', [{x: to.x, y: to.y + ((down.y - to.y) * i) / 8, id: 1}]);
    await carriedOut(() => touch('touchMove', [{x: down.x, y: down.y, id: 1}]));
    await touch('touchEnd', []);
    await driver.settle();
    keys.push(...dragKeys(to.pixel[0] - from.pixel[0], 0), ...dragKeys(0, down.pixel[1] - to.pixel[1]));
    await check('after a one-finger drag');

    // Two fingers about (120, 80), 10 CSS pixels apart, spread to 20, 40 and 45, then back to 10: two
    // zooms in there, then two out.
    const centre = await clientPoint(120, 80, 0, 0);
    const fingers = (apart) => [{x: centre.x - apart / 2, y: centre.y, id: 1}, {x: centre.x + apart / 2, y: centre.y, id: 2}];
    await touch('touchStart', fingers(10));
    await carriedOut(() => touch('touchMove', fingers(20)));
    keys.push(...notchKeys(...centre.pixel, true));
    await check('after a pinch out to twice the distance');
    await carriedOut(() => touch('touchMove', fingers(40)));
    keys.push(...notchKeys(...centre.pixel, true));
    await touch('touchMove', fingers(45));
    await driver.settle();
    await check('after a pinch out to four and a half times the distance');
    await carriedOut(() => touch('touchMove', fingers(20)));
    keys.push(...notchKeys(...centre.pixel, false));
    await carriedOut(() => touch('touchMove', fingers(10)));
    keys.push(...notchKeys(...centre.pixel, false));
    await touch('touchEnd', []);
    await driver.settle();
    await check('after the pinch back in');

    // A double tap zooms in at the pixel tapped; a single tap, a moment later, centres its pixel.
    const tapAt = await clientPoint(60, 150);
    const tap = async (p) => {
      await touch('touchStart', [{x: p.x, y: p.y, id: 3}]);
      await touch('touchEnd', []);
    };
    await tap(tapAt);
    await carriedOut(() => tap(tapAt));
    keys.push(...notchKeys(60, 150, true));
    await check('after a double tap');
    const single = await clientPoint(170, 20);
    await carriedOut(() => tap(single));
    keys.push(...keysFor(170, 20));
    await check('after a single tap');
    // A tap and at once a drag: the tap's press comes first, as it came first.
    const tapped = await clientPoint(90, 30), start = await clientPoint(150, 160), end = await clientPoint(150, 120);
    await tap(tapped);
    await touch('touchStart', [{x: start.x, y: start.y, id: 4}]);
    await carriedOut(() => touch('touchMove', [{x: end.x, y: end.y, id: 4}]));
    await touch('touchEnd', []);
    await driver.settle();
    keys.push(...keysFor(90, 30), ...dragKeys(0, end.pixel[1] - start.pixel[1]));
    await check('after a tap and at once a drag');
  });

  // The start view at limit 254: "+" draws for several of the program's turns to the browser; it is
  // held at its first, and a click, a wheel notch or a button press comes; "-" then draws the start
  // view whole, so the press moved nothing.
  test('a click, a wheel notch, a drag or a button during a drawing stops it and changes nothing else', async () => {
    await openPage({width: 700, height: 500});
    const setup = Array(239).fill('.');
    for (const key of setup) await driver.press(key, 1);
    const screens = nativeScreens(nativeTool, [...setup, '+', '-']);
    const start = rgbaOf(screens[setup.length]), zoomed = rgbaOf(screens[setup.length + 1]);
    const at = (rgba, p) => rgba.readUInt32BE(((Math.floor(p / 200) * 320) + (p % 200)) * 4);
    for (const [what, act] of [
      ['a click', async () => { const p = await clientPoint(0, 0); await tab.mouse.click(p.x, p.y); }],
      ['a wheel notch', async () => { const p = await clientPoint(10, 10); await tab.mouse.move(p.x, p.y); await tab.mouse.wheel({deltaY: 100}); }],
      ['a drag', async () => {
        const p = await clientPoint(50, 50), q = await clientPoint(60, 40);
        await tab.mouse.move(p.x, p.y);
        await tab.mouse.down();
        await tab.mouse.move(q.x, q.y);
        await tab.mouse.up();
      }],
      ['a button', async () => { await tab.click('#limit-down'); }],
    ]) {
      const before = await tab.evaluate(() => window.velmyrProbe.taken);
      assert.ok(await driver.pressAndHoldAtTurn('+', 1), 'the render of "+" lasted a turn');
      await act();
      await tab.waitForFunction(() => window.velmyrProbe.bridge.events.length === 1);
      await driver.release();
      await tab.evaluate((n) => new Promise((resolve) => {
        const check = () => (window.velmyrProbe.taken >= n ? resolve() : setTimeout(check, 1));
        check();
      }), before + 2);
      await driver.settle();
      const got = await driver.canvasPixels();
      let stop = 0;
      while (stop < 40000 && at(got, stop) === at(zoomed, stop)) ++stop;
      assert.ok(stop > 0 && stop < 40000, `${what}: the render stopped after ${stop} of 40,000 pixels`);
      await driver.press('-');
      assertCanvasIs(await driver.canvasPixels(), start, `"-" after ${what} stopped the render`);
    }
  });
});

describe('the page\'s layout', () => {
  const layouts = [
    {width: 360, height: 640, scale: 1},
    {width: 640, height: 360, scale: 1},
    {width: 700, height: 500, scale: 2},
    {width: 1280, height: 900, scale: 3},
    {width: 280, height: 500, scale: null},  // narrower than the screen: scaled down, never overflowing
  ];
  for (const layout of layouts) {
    test(`at ${layout.width} x ${layout.height} the whole screen and its buttons show without sideways scrolling`, async () => {
      await openPage({width: layout.width, height: layout.height});
      const seen = await tab.evaluate(() => {
        const box = (e) => { const b = e.getBoundingClientRect(); return {left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width, height: b.height}; };
        const canvas = document.getElementById('screen');
        return {
          scrollWidth: document.documentElement.scrollWidth, clientWidth: document.documentElement.clientWidth,
          innerHeight: window.innerHeight, canvas: box(canvas), stage: box(document.getElementById('stage')),
          buttons: ['zoom-in', 'zoom-out', 'limit-up', 'limit-down'].map((id) => box(document.getElementById(id))),
          rendering: getComputedStyle(canvas).imageRendering,
        };
      });
      await tab.screenshot({path: path.join(shots, `page-${layout.width}x${layout.height}.png`)});
      assert.ok(seen.scrollWidth <= seen.clientWidth, `sideways scrolling: ${seen.scrollWidth} > ${seen.clientWidth}`);
      const visible = (b) => b.left >= 0 && b.top >= 0 && b.right <= seen.clientWidth && b.bottom <= seen.innerHeight;
      assert.ok(visible(seen.canvas), `the screen lies outside the window: ${JSON.stringify(seen.canvas)}`);
      for (const b of seen.buttons) assert.ok(visible(b), `a button lies outside the window: ${JSON.stringify(b)}`);
      assert.ok(seen.canvas.right <= seen.stage.right + 0.5 && seen.canvas.left >= seen.stage.left - 0.5, 'the screen overflows its box');
      assert.ok(Math.abs(seen.canvas.width / seen.canvas.height - 1.6) < 0.01, 'the screen keeps its shape');
      if (layout.scale) {
        assert.equal(seen.canvas.width, 320 * layout.scale);
        assert.equal(seen.rendering, 'pixelated');
      } else {
        assert.ok(seen.canvas.width < 320 && seen.canvas.width > 240, `shown ${seen.canvas.width} wide`);
        assert.equal(seen.rendering, 'auto', 'below scale 1 the screen is scaled down smoothly');
      }
    });
  }
});
