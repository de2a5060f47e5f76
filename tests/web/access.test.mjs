// The page for everyone, in Debian's Chromium: axe-core finds no serious or critical fault on a
// desktop's window or a phone's, before and after a run ends; the keys go where the focus is, so Tab
// reaches every control and comes back to the screen, and Enter or Space presses a button; a live
// region says the view after each command, and the canvas's label names it; the "Keys" help lists
// the key table and closes without ending the run; a finger's controls are big enough.
//
// Environment: VELMYR_WEB_SITE (the built page, build/web), VELMYR_NATIVE_SCREENS (the native
// reference tool).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {launchBrowser, withoutServiceWorkers} from './browser.mjs';
import {nativeScreens, rgbaOf} from './native_screens.mjs';
import {PageDriver, firstDifference} from './page_driver.mjs';
import {serveDirectory} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(here, '../../build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(here, '../../build/test/velmyr_native_screens'));
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const kDesktop = {width: 1280, height: 900};
const kPhone = {width: 360, height: 640, hasTouch: true, isMobile: true};
const kKeys = ['8', '5', '4', '6', '+', '-', '.', ','];

let browser, server, tab, driver;
const problems = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'velmyr.wasm')), `no page built in ${site}`);
  assert.ok(fs.existsSync(nativeTool), `no native reference tool at ${nativeTool}`);
  server = await serveDirectory(site);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function openPage(viewport = kDesktop) {
  if (tab) await tab.close();
  tab = await browser.browser.newPage();
  tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  tab.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') problems.push(`console.${message.type()}: ${message.text()}`);
  });
  await tab.setViewport(viewport);
  // On one thread, as a browser without service workers runs it, so that a drawing lasts.
  await withoutServiceWorkers(tab);
  driver = new PageDriver(tab);
  await driver.load(server.url + 'index.html');
}

function assertCanvasIs(got, expected, what) {
  const difference = firstDifference(got, expected);
  assert.equal(difference, null, `${what}: the canvas differs from the native screen at ${JSON.stringify(difference)}`);
}

// axe-core's violations of serious or critical impact on the page as it is, one line each.
async function seriousViolations() {
  if (!(await tab.evaluate(() => typeof window.axe === 'object'))) await tab.addScriptTag({content: axeSource});
  const violations = await tab.evaluate(async () => (await window.axe.run(document, {resultTypes: ['violations']})).violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.impact} ${v.id}: ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  return violations;
}

const focused = () => tab.evaluate(() => document.activeElement.id);
const statusText = () => tab.evaluate(() => document.getElementById('view-status').textContent);
// The ids of the page's buttons that can be seen, in the document's order: the focus order.
const visibleButtons = () => tab.evaluate(() => [...document.querySelectorAll('button')]
  .filter((b) => b.getClientRects().length > 0).map((b) => b.id));

describe('the page for everyone', () => {
  for (const [name, viewport] of [['1280 x 900', kDesktop], ['a phone\'s 360 x 640', kPhone]]) {
    test(`axe finds no serious or critical violation at ${name}, with the help open, and after the run ends`, async () => {
      await openPage(viewport);
      assert.deepEqual(await seriousViolations(), [], 'during the run');
      await tab.click('#keys');
      await tab.waitForFunction(() => document.getElementById('keys-dialog').open);
      assert.deepEqual(await seriousViolations(), [], 'with the help open');
      await tab.keyboard.press('Escape');
      await tab.waitForFunction(() => !document.getElementById('keys-dialog').open);
      await driver.press('Escape', 0);
      await tab.waitForFunction(() => !document.getElementById('ended').hidden);
      assert.equal(await statusText(), 'The run has ended.');
      assert.equal(await focused(), 'again', '"Start again" has the focus');
      assert.deepEqual(await seriousViolations(), [], 'after the run has ended');
    });
  }

  test('Tab from the screen reaches every button in turn and Shift+Tab comes back; the focus is seen', async () => {
    await openPage();
    assert.equal(await focused(), 'screen');
    const buttons = await visibleButtons();
    for (const id of ['zoom-in', 'zoom-out', 'limit-up', 'limit-down', 'keys', 'save', 'copy-link', 'open-picture']) {
      assert.ok(buttons.includes(id), `the button ${id} is there`);
    }
    const outline = () => tab.evaluate(() => {
      const style = getComputedStyle(document.activeElement);
      return style.outlineStyle === 'none' ? 0 : parseFloat(style.outlineWidth);
    });
    assert.ok(await outline() >= 2, 'the screen shows its focus');
    const forward = [];
    for (let i = 0; i < buttons.length; ++i) {
      await tab.keyboard.press('Tab');
      forward.push(await focused());
      assert.ok(await outline() >= 2, `${forward.at(-1)} shows its focus`);
    }
    assert.deepEqual(forward, buttons);
    const backward = [];
    for (let i = 0; i < buttons.length; ++i) {
      await tab.keyboard.down('Shift');
      await tab.keyboard.press('Tab');
      await tab.keyboard.up('Shift');
      backward.push(await focused());
    }
    assert.deepEqual(backward, [...buttons.slice(0, -1).reverse(), 'screen']);

    // The explorer's keys reach it from the screen only: with a button focused they do nothing.
    const [start] = nativeScreens(nativeTool, []);
    await tab.keyboard.press('Tab');
    const taken = await tab.evaluate(() => window.velmyrProbe.taken);
    for (const key of kKeys) await tab.keyboard.press(key);
    await driver.settle(2);
    assert.equal(await tab.evaluate(() => window.velmyrProbe.taken), taken, 'no key reached the explorer');
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(start), 'keys pressed on a button');
    assert.equal(await focused(), buttons[0]);
  });

  test('Enter and Space press the focused button, which keeps the focus', async () => {
    await openPage();
    const screens = nativeScreens(nativeTool, ['+', '.', '-']);
    const steps = [['zoom-in', 'Enter'], ['limit-up', 'Space'], ['zoom-out', 'Enter']];
    for (const [i, [id, key]] of steps.entries()) {
      await tab.focus('#' + id);
      await driver.press(key);
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[i + 1]), `${key} on ${id}`);
      assert.equal(await focused(), id);
    }
  });

  test('every press of the key table is its key to the explorer', async () => {
    await openPage();
    const keys = await tab.evaluate(async () => (await import(new URL('velmyr-keys.js', document.baseURI).href))
      .keyTable.map((row) => row.key));
    assert.deepEqual(keys, [...kKeys, 'Esc']);
    const screens = nativeScreens(nativeTool, kKeys);
    for (const [i, key] of kKeys.entries()) {
      const before = await tab.evaluate(() => window.velmyrProbe.taken);
      await tab.evaluate(async (k) => {
        const {pressOfKey} = await import(new URL('velmyr-keys.js', document.baseURI).href);
        window.velmyrProbe.bridge.queue(pressOfKey(k));
      }, key);
      await tab.waitForFunction((n) => window.velmyrProbe.taken >= n, {}, before + 1);
      await driver.settle();
      assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[i + 1]), `the table's press of ${key}`);
    }
    await tab.evaluate(async () => {
      const {pressOfKey} = await import(new URL('velmyr-keys.js', document.baseURI).href);
      window.velmyrProbe.bridge.queue(pressOfKey('Esc'));
    });
    await tab.waitForFunction(() => window.velmyrProbe.exitCode === 0, {timeout: 5000});
  });

  test('the live region says the view once each command has settled, and the canvas\'s label names it', async () => {
    await openPage();
    const label = () => tab.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
    assert.equal(await tab.evaluate(() => document.getElementById('view-status').getAttribute('role')), 'status');
    assert.equal(await statusText(), 'Zoom 100 %, centre X 0, Y 0, iteration limit 15. The picture is drawn.');
    const steps = [
      ['+', 'zoom 200 %, centre X 0, Y 0, iteration limit 15'],
      ['6', 'zoom 200 %, centre X 0.009999999776482582, Y 0, iteration limit 15'],
      ['5', 'zoom 200 %, centre X 0.009999999776482582, Y 0.009999999776482582, iteration limit 15'],
      [',', 'zoom 200 %, centre X 0.009999999776482582, Y 0.009999999776482582, iteration limit 14'],
      ['-', 'zoom 100 %, centre X 0.009999999776482582, Y 0.009999999776482582, iteration limit 14'],
    ];
    for (const [key, view] of steps) {
      await driver.press(key);
      assert.equal(await statusText(), view[0].toUpperCase() + view.slice(1) + '. The picture is drawn.', `after ${key}`);
      assert.equal(await label(), 'Velmyr screen: the Mandelbrot set at ' + view, `after ${key}`);
    }
  });

  test('a long drawing is said as being drawn, and one stopped by a key is said so', async () => {
    await openPage();
    for (let i = 0; i < 239; ++i) await driver.press('.', 1);
    const view = 'zoom 200 %, centre X 0, Y 0, iteration limit 254';
    // The second turn of the render of "+" is held, longer than the region waits to speak.
    assert.ok(await driver.pressAndHoldAtTurn('+', 2), 'the render of "+" lasted two turns');
    await tab.waitForFunction((v) => document.getElementById('view-status').textContent === `Drawing the picture at ${v}.`,
      {timeout: 5000}, view);
    assert.equal(await tab.evaluate(() => document.getElementById('screen').getAttribute('aria-busy')), 'true');
    const before = await tab.evaluate(() => window.velmyrProbe.taken);
    await tab.keyboard.press('x');
    await tab.waitForFunction(() => window.velmyrProbe.bridge.events.length === 1);
    await driver.release();
    await tab.waitForFunction((n) => window.velmyrProbe.taken >= n, {}, before + 1);
    await driver.settle();
    assert.equal(await statusText(), 'Zoom 200 %, centre X 0, Y 0, iteration limit 254. ' +
      'The drawing was stopped; the rest of the picture is from before.');
    assert.equal(await tab.evaluate(() => document.getElementById('screen').getAttribute('aria-busy')), null);
    await driver.press('-');
    assert.equal(await statusText(), 'Zoom 100 %, centre X 0, Y 0, iteration limit 254. The picture is drawn.');
  });

  test('the "Keys" help lists the key table and the pointer; Escape or Close gives the focus back; the run goes on', async () => {
    await openPage();
    const dialogOpen = () => tab.evaluate(() => document.getElementById('keys-dialog').open);
    // Clicked: the screen keeps the focus to come back to.
    await tab.click('#keys');
    assert.ok(await dialogOpen());
    assert.equal(await focused(), 'keys-close');
    const rows = await tab.evaluate(() => ({
      keys: [...document.querySelectorAll('#keys-table tbody tr')].map((r) => [r.cells[0].textContent, r.cells[1].textContent]),
      pointer: [...document.querySelectorAll('#pointer-table tbody tr')].map((r) => r.cells[0].textContent),
    }));
    assert.deepEqual(rows.keys.map(([key]) => key), [...kKeys, 'Esc']);
    assert.equal(rows.keys[4][1], 'zoom in by a factor of two (the button Zoom in)');
    assert.equal(rows.keys[8][1], 'end the run');
    assert.deepEqual(rows.pointer, ['Click or tap on the picture', 'Drag with the left button or one finger',
      'Wheel away from you', 'Wheel towards you', 'Pinch out or in', 'Double tap']);
    // The run goes on behind the dialog, which keeps the explorer's keys: it still rests, and Escape
    // closes the dialog only.
    await tab.keyboard.press('+');
    await driver.settle(2);
    await tab.keyboard.press('Escape');
    await tab.waitForFunction(() => !document.getElementById('keys-dialog').open);
    assert.equal(await focused(), 'screen');
    await driver.settle(2);
    assert.ok(await tab.evaluate(() => document.getElementById('ended').hidden), 'the run goes on');
    assert.equal(await tab.evaluate(() => window.velmyrProbe.exitCode), null);
    const screens = nativeScreens(nativeTool, ['+']);
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[0]), 'the keys in the dialog did nothing');
    await driver.press('+');
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[1]), 'the screen takes "+" again');

    // With the keyboard: Enter on the button opens it, Enter on Close closes it.
    await tab.focus('#keys');
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(() => document.getElementById('keys-dialog').open);
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(() => !document.getElementById('keys-dialog').open);
    assert.equal(await focused(), 'keys');

    // The focus goes back as the dialog closes, never later over a focus moved since (the run's end
    // moves it to "Start again").
    await tab.click('#keys');
    const after = await tab.evaluate(async () => {
      document.getElementById('keys-dialog').requestClose();
      document.getElementById('save').focus();
      await new Promise((resolve) => setTimeout(resolve, 100));
      return document.activeElement.id;
    });
    assert.equal(after, 'save');
  });

  test('on a touch screen every control is at least 44 x 44 CSS pixels', async () => {
    for (const viewport of [kPhone, {...kDesktop, hasTouch: true}]) {
      await openPage(viewport);
      assert.ok(await tab.evaluate(() => matchMedia('(pointer: coarse)').matches), 'the touch screen is the pointer');
      await tab.click('#keys');
      const small = await tab.evaluate(() => [...document.querySelectorAll('button')]
        .filter((b) => b.getClientRects().length > 0)
        .map((b) => ({id: b.id, box: b.getBoundingClientRect()}))
        .filter(({box}) => box.width < 44 || box.height < 44)
        .map(({id, box}) => `${id} ${box.width} x ${box.height}`));
      assert.deepEqual(small, [], `at ${viewport.width} x ${viewport.height}`);
    }
  });

  test('shows no console error or warning', () => {
    assert.deepEqual(problems, []);
  });
});
