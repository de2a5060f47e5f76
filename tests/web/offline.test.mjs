// The page from a plain static host that sends no isolation headers, in Debian's Chromium: its service
// worker makes it cross-origin isolated after at most one reload, so that it draws on its workers with
// the native program's pixels; it starts and draws with the server gone; a new build replaces the
// kept files and the page says so once; where the browser runs no service worker it draws on one
// thread, with the same pixels; it never reloads itself more than once; and it is installable.
//
// Environment: VELMYR_WEB_SITE (the built page, build/web), VELMYR_NATIVE_SCREENS (the native
// reference tool).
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
import {serveDirectory} from './static_server.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
const site = path.resolve(process.env.VELMYR_WEB_SITE || path.join(root, 'build/web'));
const nativeTool = path.resolve(process.env.VELMYR_NATIVE_SCREENS || path.join(root, 'build/test/velmyr_native_screens'));

const kNoWorker = 'drawn on one thread: the page is not cross-origin isolated, and the browser runs no service worker for it';
const kNotIsolated = 'drawn on one thread: the page is not cross-origin isolated, even under its service worker';
const kUpdated = 'Velmyr has been updated: the new version starts when the page is loaded again.';
// Keys that draw the whole picture (zoom, limit) and pans, each compared with the native screen; they
// end at the start view, where a reload (which keeps the place) starts again.
const kKeys = ['+', '6', '5', '.', '8', '4', ',', '-'];

const figures = [];
after(() => {
  if (figures.length) console.log('\nService worker figures (headless Chromium):\n  ' + figures.join('\n  '));
});

function assertCanvasIs(got, expected, what) {
  const difference = firstDifference(got, expected);
  assert.equal(difference, null, `${what}: the canvas differs from the native screen at ${JSON.stringify(difference)}`);
}

// A tab that counts the documents it loads (not the address's changes within one, nor a document
// brought back from the back-forward cache) and collects every error the page shows.
async function countingTab(browser, {serviceWorkers = true} = {}) {
  const tab = await browser.browser.newPage();
  const record = {tab, documents: 0, problems: [], driver: new PageDriver(tab)};
  tab.on('pageerror', (error) => record.problems.push(`page error: ${error.message}`));
  tab.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') record.problems.push(`console.${message.type()}: ${message.text()}`);
  });
  const cdp = await tab.createCDPSession();
  await cdp.send('Page.enable');
  cdp.on('Page.frameNavigated', ({frame, type}) => { if (!frame.parentId && type === 'Navigation') record.documents += 1; });
  record.cdp = cdp;
  if (!serviceWorkers) await withoutServiceWorkers(tab);
  return record;
}

function pageState(tab) {
  return tab.evaluate(() => ({isolated: self.crossOriginIsolated, workers: window.velmyrProbe.page.workers,
    threads: document.getElementById('threads').textContent, hardware: navigator.hardwareConcurrency,
    notice: document.getElementById('update-notice').textContent,
    controlled: Boolean(navigator.serviceWorker && navigator.serviceWorker.controller)}));
}

// The start view and the keys, each carried out, against the native program's screens.
async function assertDrawsAsNative(driver, what) {
  const screens = nativeScreens(nativeTool, kKeys);
  assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[0]), `${what}: the start view`);
  for (let i = 0; i < kKeys.length; ++i) {
    await driver.press(kKeys[i]);
    assertCanvasIs(await driver.canvasPixels(), rgbaOf(screens[i + 1]), `${what}: after ${kKeys.slice(0, i + 1).join(' ')}`);
  }
}

async function assertOnItsWorkers(tab, what) {
  const state = await pageState(tab);
  assert.ok(state.isolated, `${what}: the page is cross-origin isolated`);
  assert.equal(state.workers, Math.min(state.hardware, 32), `${what}: the page makes its workers`);
  assert.equal(state.threads, state.workers === 1 ? 'drawn on one thread' : `drawn on ${state.workers} threads`);
  assert.ok(state.controlled, `${what}: the service worker serves the page`);
  return state;
}

function cacheNames(tab) {
  return tab.evaluate(() => caches.keys());
}

// The build's name that the service worker in `folder` was written with.
function buildOf(folder) {
  return /const kBuild = '([0-9a-f]{16})';/.exec(fs.readFileSync(path.join(folder, 'velmyr-service-worker.js'), 'utf8'))[1];
}

function copyOfSite() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-site-'));
  fs.cpSync(site, copy, {recursive: true});
  return copy;
}

before(() => {
  assert.ok(fs.existsSync(path.join(site, 'velmyr-service-worker.js')), `no page with its service worker built in ${site}`);
  assert.ok(fs.existsSync(nativeTool), `no native reference tool at ${nativeTool}`);
});

describe('the page from a plain static host, under its service worker', () => {
  let browser, folder, server, first;
  before(async () => {
    browser = await launchBrowser();
    folder = copyOfSite();
    server = await serveDirectory(folder);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  });

  test('is cross-origin isolated after one reload at most, makes its workers and draws as the native program', async () => {
    first = await countingTab(browser);
    const startMs = Date.now();
    await first.driver.load(server.url + 'index.html');
    const firstVisitMs = Date.now() - startMs;
    await assertOnItsWorkers(first.tab, 'the first visit');
    assert.ok(first.documents <= 2, `the first visit loaded the page ${first.documents} times`);
    figures.push(`first visit to the first complete frame, on ${(await pageState(first.tab)).workers} workers: ` +
      `${firstVisitMs} ms, in ${first.documents} loads of the page`);
    await assertDrawsAsNative(first.driver, 'the first visit');
    // A later visit is served by the worker from its start.
    const later = await countingTab(browser);
    await later.driver.load(server.url + 'index.html?VELMYR_THREADS=2');
    assert.equal(later.documents, 1, 'a later visit loads the page once');
    assert.ok((await pageState(later.tab)).isolated);
    await assertDrawsAsNative(later.driver, 'a later visit on 2 threads');
    await later.tab.close();
    assert.deepEqual(await cacheNames(first.tab), [`velmyr ${server.url} ${buildOf(folder)}`]);
  });

  test('with the server gone, a reload and a new tab start the explorer, and keys draw', async () => {
    await server.close();
    server = null;
    const startMs = Date.now();
    await first.driver.reload();
    figures.push(`reload with the server gone to the first complete frame: ${Date.now() - startMs} ms`);
    await assertOnItsWorkers(first.tab, 'offline, reloaded');
    await assertDrawsAsNative(first.driver, 'offline, reloaded');
    const fresh = await countingTab(browser);
    await fresh.driver.load(new URL('index.html', first.tab.url()).href);
    await assertOnItsWorkers(fresh.tab, 'offline, in a new tab');
    await assertDrawsAsNative(fresh.driver, 'offline, in a new tab');
    await fresh.tab.close();
  });

  test('a new build replaces the kept files, the page says so once, and its next run is the new build\'s', async () => {
    const oldBuild = buildOf(folder);
    const port = Number(new URL(first.tab.url()).port);
    // The new build: one changed file, and the service worker written again as the build writes it.
    fs.appendFileSync(path.join(folder, 'velmyr.css'), '/* the next build */\n');
    execFileSync('cmake', [`-DVELMYR_WEB_SITE_DIR=${folder}`, '-P', path.join(root, 'cmake/web_service_worker.cmake')]);
    const newBuild = buildOf(folder);
    assert.notEqual(newBuild, oldBuild);
    server = await serveDirectory(folder, port);

    // The page loaded now is the kept build's; the new build's worker takes over while it runs.
    const documents = first.documents;
    await first.driver.reload();
    await first.tab.waitForFunction((text) => document.getElementById('update-notice').textContent === text,
      {timeout: 20000}, kUpdated);
    // The new worker drops the older build's files once it has taken over.
    await first.tab.waitForFunction(() => caches.keys().then((names) => names.length === 1), {timeout: 20000});
    assert.deepEqual(await cacheNames(first.tab), [`velmyr ${server.url} ${newBuild}`]);
    await assertDrawsAsNative(first.driver, 'the run that goes on after the update');

    // A new run (here at the start view) loads the page again, now the new build, which says nothing
    // of an update.
    await first.driver.press('Escape', 0);
    await first.tab.waitForFunction(() => !document.getElementById('ended').hidden, {timeout: 5000});
    await Promise.all([first.tab.waitForNavigation(), first.tab.click('#again-start')]);
    await first.driver.started();
    assert.equal(first.documents, documents + 2, 'the reload and the new run load the page, nothing else does');
    const state = await assertOnItsWorkers(first.tab, 'the new build');
    assert.equal(state.notice, '');
    const style = await first.tab.evaluate(() => fetch('velmyr.css').then((response) => response.text()));
    assert.ok(style.endsWith('/* the next build */\n'), 'the new build\'s files are served');
    await assertDrawsAsNative(first.driver, 'the new build');
    assert.deepEqual(first.problems, []);
  });
});

// Where the browser runs no service worker for the page: the page is loaded once and draws on one
// thread with the same pixels.
const withoutWorkers = [
  {what: 'the browser lets no site keep data', launch: {blockSiteData: true}, tab: {}},
  {what: 'the browser has no service workers', launch: {}, tab: {serviceWorkers: false}},
];
for (const {what, launch, tab: tabOptions} of withoutWorkers) {
  describe(`the page from a plain static host, where ${what}`, () => {
    let browser, server;
    before(async () => {
      browser = await launchBrowser(launch);
      server = await serveDirectory(site);
    });
    after(async () => {
      if (browser) await browser.close();
      if (server) await server.close();
    });

    test('draws on one thread, says so, is loaded once and draws as the native program', async () => {
      const visit = await countingTab(browser, tabOptions);
      await visit.driver.load(server.url + 'index.html');
      const state = await pageState(visit.tab);
      assert.equal(state.isolated, false);
      assert.equal(state.workers, 0);
      assert.equal(state.threads, kNoWorker);
      await assertDrawsAsNative(visit.driver, what);
      assert.equal(visit.documents, 1);
      assert.deepEqual(visit.problems, []);
    });
  });
}

describe('the page whose service worker cannot make it isolated', () => {
  let browser, server;
  before(async () => {
    browser = await launchBrowser();
    server = await serveDirectory(site);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  // With the service worker bypassed by the browser, every load is without the headers: the page
  // comes back from its one reload still not isolated, and must not try again.
  test('reloads once, never again, and draws on one thread as the native program', async () => {
    const visit = await countingTab(browser);
    await visit.cdp.send('Network.enable');
    await visit.cdp.send('Network.setBypassServiceWorker', {bypass: true});
    await visit.driver.load(server.url + 'index.html');
    const state = await pageState(visit.tab);
    assert.equal(state.isolated, false);
    assert.equal(state.workers, 0);
    assert.equal(state.threads, kNotIsolated);
    await assertDrawsAsNative(visit.driver, 'after its one reload');
    assert.equal(visit.documents, 2);
  });
});

describe('the installed page', () => {
  let browser, server;
  before(async () => {
    browser = await launchBrowser();
    server = await serveDirectory(site);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('has a manifest with its name, icons, start, display and colour, and no installability errors', async () => {
    const visit = await countingTab(browser);
    await visit.driver.load(server.url + 'index.html');
    const {installabilityErrors} = await visit.cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const {errors, url} = await visit.cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    assert.equal(url, server.url + 'velmyr.webmanifest');
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'velmyr.webmanifest'), 'utf8'));
    assert.equal(manifest.short_name, 'Velmyr');
    assert.match(manifest.name, /^Velmyr/);
    assert.equal(new URL(manifest.start_url, url).href, server.url);
    assert.equal(manifest.display, 'standalone');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    const sizes = manifest.icons.map((icon) => {
      const png = decodePng(fs.readFileSync(path.join(site, icon.src)));
      assert.equal(icon.sizes, `${png.width}x${png.height}`, `${icon.src} is as large as it says`);
      assert.equal(icon.type, 'image/png');
      return png.width;
    });
    assert.deepEqual(sizes, [192, 512]);
  });
});
