// The page's journeys in Debian's Chromium: "Record" writes the commands carried out, "Save journey"
// downloads them, "Save as GIF" an animation whose every frame is the native screen after its
// command and the same as the desktop program's GIF of the journey, and "Play a journey" plays a
// file to the same screen; a bad journey is refused in one line and the run goes on as it was.
//
// Environment: VELMYR_WEB_SITE (the built page), VELMYR_NATIVE_SCREENS (the native reference tool),
// VELMYR_DESKTOP (the desktop program, for its GIF).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import omggif from 'omggif';

import {launchBrowser} from './browser.mjs';
import {nativeScreens, rgbaOf} from './native_screens.mjs';
import {PageDriver, firstDifference} from './page_driver.mjs';
import {serveWithRunScriptServer} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(here, '../../build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(here, '../../build/test/velmyr_native_screens'));
const desktop = path.resolve(process.env.VELMYR_DESKTOP || path.join(here, '../../build/test/velmyr'));
const kStartPlace = 'velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15';
const kKeys = ['+', '6', '.', '4', '8', ',', '-', '5'];

let browser, server, tab, driver, downloads, cdp;
const problems = [];

before(async () => {
  assert.ok(fs.existsSync(desktop), `no desktop program at ${desktop}`);
  browser = await launchBrowser();
  server = await serveWithRunScriptServer(site);
  tab = await browser.browser.newPage();
  tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  tab.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') problems.push(`console.${message.type()}: ${message.text()}`);
  });
  driver = new PageDriver(tab);
  await driver.load(server.url + 'index.html');
  downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-journey-downloads-'));
  cdp = await browser.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
});

after(async () => {
  if (server) await server.close();
  if (browser) await browser.close();
  if (downloads) fs.rmSync(downloads, {recursive: true, force: true});
});

// Clicks `selector` and returns the bytes of the download it starts, once the browser says it is
// complete.
async function downloadOf(selector, name) {
  const completed = new Promise((resolve) => {
    const onProgress = (event) => {
      if (event.state === 'completed' || event.state === 'canceled') {
        cdp.off('Browser.downloadProgress', onProgress);
        resolve(event.state);
      }
    };
    cdp.on('Browser.downloadProgress', onProgress);
  });
  await tab.click(selector);
  assert.equal(await completed, 'completed', `${name} was saved`);
  const file = path.join(downloads, name);
  assert.ok(fs.existsSync(file), `${name} was saved under its name`);
  return fs.readFileSync(file);
}

// Every frame of a GIF, as RGBA.
function gifFrames(bytes) {
  const reader = new omggif.GifReader(new Uint8Array(bytes));
  assert.equal(reader.width, 320);
  assert.equal(reader.height, 200);
  assert.equal(reader.loopCount(), 0, 'played again and again');
  const frames = [];
  for (let i = 0; i < reader.numFrames(); ++i) {
    const rgba = Buffer.alloc(320 * 200 * 4);
    reader.decodeAndBlitFrameRGBA(i, rgba);
    assert.equal(reader.frameInfo(i).delay, 25, `frame ${i}: a quarter of a second`);
    frames.push(rgba);
  }
  return frames;
}

function assertSame(got, expected, what) {
  assert.equal(firstDifference(got, expected), null, `${what} differs`);
}

const notice = () => tab.evaluate(() => document.getElementById('journey-notice').textContent);

let journeyText = '';

test('records the commands carried out and saves them as the journey file', async () => {
  await tab.click('#record');
  await driver.settle();
  for (const key of kKeys) await driver.press(key);
  await tab.click('#record');
  await driver.settle();
  // The button leaves the keyboard with the screen.
  assert.ok(await tab.evaluate(() => document.activeElement === document.getElementById('screen')));
  const saved = await downloadOf('#save-journey', 'velmyr-journey-0001.txt');
  journeyText = saved.toString('utf8');
  assert.equal(journeyText, ['velmyr-journey 1', kStartPlace, ...kKeys, ''].join('\n'));
});

test('saves the journey as a GIF whose frames are the screens after each command, as the desktop\'s', async () => {
  const screens = nativeScreens(nativeTool, kKeys);
  const frames = gifFrames(await downloadOf('#save-gif', 'velmyr-journey-0002.gif'));
  assert.equal(frames.length, kKeys.length + 1);
  frames.forEach((frame, i) => assertSame(frame, rgbaOf(screens[i]), `the page's frame ${i}`));

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-journey-desktop-'));
  fs.writeFileSync(path.join(dir, 'trip.txt'), journeyText);
  execFileSync(desktop, ['--replay', 'trip.txt', '--gif', 'trip.gif'], {cwd: dir, stdio: ['ignore', 'ignore', 'inherit']});
  const desktopFrames = gifFrames(fs.readFileSync(path.join(dir, 'trip.gif')));
  fs.rmSync(dir, {recursive: true, force: true});
  assert.equal(desktopFrames.length, frames.length);
  desktopFrames.forEach((frame, i) => assertSame(frame, frames[i], `the desktop's frame ${i}`));
  assert.equal(await notice(), 'Saved velmyr-journey-0002.gif');
});

test('refuses a bad journey in one line, and the run goes on as it was', async () => {
  const before = await driver.canvasPixels();
  const file = path.join(downloads, 'bad.txt');
  fs.writeFileSync(file, ['velmyr-journey 1', kStartPlace, '+', 'q', ''].join('\n'));
  const input = await tab.$('#journey-file');
  await input.uploadFile(file);
  await tab.waitForFunction(() => document.getElementById('journey-notice').textContent.startsWith('The journey'));
  assert.equal(await notice(),
    'The journey cannot be played: line 4: "q" is not a command (a key of + - . , 4 5 6 8, or centre C R)');
  await driver.press('6');
  const after = nativeScreens(nativeTool, [...kKeys, '6'], {last: true});
  assertSame(await driver.canvasPixels(), rgbaOf(after[after.length - 1]), 'the run after the refusal');
  assert.notEqual(firstDifference(before, await driver.canvasPixels()), null);
});

test('plays a journey file in a new run, to the screen of its last command', async () => {
  const file = path.join(downloads, 'velmyr-journey-0001.txt');
  const input = await tab.$('#journey-file');
  await input.uploadFile(file);
  const screens = nativeScreens(nativeTool, kKeys, {last: true});
  const expected = rgbaOf(screens[screens.length - 1]);
  const deadline = Date.now() + 30000;
  for (;;) {
    const difference = firstDifference(await driver.canvasPixels(), expected);
    if (difference === null) break;
    assert.ok(Date.now() < deadline, `the played journey's screen differs at ${JSON.stringify(difference)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  // The explorer goes on from there.
  await driver.press('4');
  const on = nativeScreens(nativeTool, [...kKeys, '4'], {last: true});
  assertSame(await driver.canvasPixels(), rgbaOf(on[on.length - 1]), 'the run after the journey');
});

test('a jump to another place ends the recording, and the button says so', async () => {
  await tab.click('#record');
  await driver.settle();
  await driver.press('+');
  await tab.click('#back');
  await driver.settle(2);
  assert.equal(await tab.evaluate(() => document.getElementById('record').textContent), 'Record');
  assert.equal(await tab.evaluate(() => document.getElementById('record').getAttribute('aria-pressed')), 'false');
  assert.equal(await notice(), 'The recording ends here: a journey cannot hold a jump to another place');
  const lines = (await downloadOf('#save-journey', 'velmyr-journey-0003.txt')).toString('utf8').split('\n');
  assert.deepEqual([lines[0], ...lines.slice(2)], ['velmyr-journey 1', '+', '']);
});

test('shows no console error or warning', () => {
  assert.deepEqual(problems, []);
});
