// Drives the web page in the browser: real key events through the DevTools protocol, and a look at
// the canvas and at the page's record of the display's rests.

// A probe on the program's bridge, reached as any module reaches the page: through the page's entry
// module, whose `page` is the one Page. It counts the presses taken by the program and the rests
// begun, so that a test can wait until the explorer has carried out a key and rests again; counts
// the program's turns given to the browser since the last press was taken, one of which a test can
// hold (the program then waits there, the browser's thread is free, and keys pressed meanwhile are
// what the program sees next); and notes the runs, the frames shown and the end's exit code. It
// lives in the test's window.velmyrProbe, never in the page's objects.
async function installProbe() {
  const {page} = await import(new URL('velmyr-main.js', document.baseURI).href);
  if (window.velmyrProbe && window.velmyrProbe.page === page) return;
  const bridge = page.bridge;
  const probe = {page, bridge, taken: 0, rests: 0, restsAtTake: 0, waiters: [], yieldsSinceTake: 0, holdAt: 0,
    release: null, runs: 1, firstIdleMs: null, presents: 0, lastPresentMs: null, exitCode: null};
  window.velmyrProbe = probe;
  const wakeWaiters = () => {
    const waiters = probe.waiters;
    probe.waiters = [];
    waiters.forEach((check) => check());
  };
  bridge.addEventListener('begin', () => {
    probe.runs += 1;
    probe.firstIdleMs = null;
    probe.exitCode = null;
  });
  bridge.addEventListener('take', () => {
    probe.taken += 1;
    probe.restsAtTake = probe.rests;
    probe.yieldsSinceTake = 0;
  });
  bridge.addEventListener('rest', () => {
    if (probe.firstIdleMs === null) probe.firstIdleMs = performance.now();
    probe.rests += 1;
    wakeWaiters();
  });
  bridge.addEventListener('frame', () => {
    probe.presents += 1;
    probe.lastPresentMs = performance.now();
  });
  bridge.addEventListener('ended', (event) => { probe.exitCode = event.detail; });
  const yieldToBrowser = bridge.yieldToBrowser.bind(bridge);
  bridge.yieldToBrowser = () => {
    probe.yieldsSinceTake += 1;
    if (probe.holdAt === 0 || probe.yieldsSinceTake !== probe.holdAt) return yieldToBrowser();
    probe.holdAt = 0;
    return new Promise((resolve) => {
      probe.release = () => {
        probe.release = null;
        resolve();
      };
      wakeWaiters();
    });
  };
}

// Resolves at the program's next rest (an idle program rests ten times a second).
function whenResting() {
  const probe = window.velmyrProbe;
  return new Promise((resolve) => {
    const rests = probe.rests;
    const check = () => (probe.rests > rests ? resolve() : probe.waiters.push(check));
    check();
  });
}

// Resolves once `taken` presses have been taken and the program has begun `rests` rests since.
function whenSettled(taken, rests) {
  const probe = window.velmyrProbe;
  return new Promise((resolve) => {
    const check = () => {
      if (probe.taken >= taken && probe.rests - probe.restsAtTake >= rests && probe.bridge.events.length === 0) {
        resolve(probe.taken);
      } else {
        probe.waiters.push(check);
      }
    };
    check();
  });
}

export class PageDriver {
  constructor(page) {
    this.page = page;
  }

  async load(url) {
    await this.page.goto(url);
    await this.started();
  }

  // Waits until the explorer of the page now shown rests. The page may first load itself once more
  // to come under its service worker; it says what it draws on once it will load no more.
  async started() {
    await this.page.waitForSelector('#threads:not(:empty)', {timeout: 20000});
    await this.page.evaluate(installProbe);
    await this.page.evaluate(whenResting);
    await this.settle(0);
  }

  // Reloads the page, as the browser's reload button does, and waits as load() does.
  async reload() {
    await this.page.reload();
    await this.started();
  }

  // Waits until the explorer has taken every press so far and rested `rests` times since the last.
  async settle(rests = 1) {
    const taken = await this.page.evaluate(() => window.velmyrProbe.taken);
    await this.page.evaluate(whenSettled, taken, rests);
  }

  // Presses a key (a puppeteer key name) and waits until the explorer has carried it out.
  async press(key, rests = 1) {
    const before = await this.page.evaluate(() => window.velmyrProbe.taken);
    await this.page.keyboard.press(key);
    await this.page.evaluate(whenSettled, before + 1, rests);
  }

  // Presses `key` and holds the program at its `turn`-th turn to the browser in the work the key
  // starts; resolves true once it is held there, false when the program rested first (the work was
  // done in fewer turns). release() lets it go on.
  async pressAndHoldAtTurn(key, turn) {
    await this.page.evaluate((n) => { window.velmyrProbe.holdAt = n; }, turn);
    const before = await this.page.evaluate(() => window.velmyrProbe.taken);
    await this.page.keyboard.press(key);
    return this.page.evaluate((taken) => {
      const probe = window.velmyrProbe;
      return new Promise((resolve) => {
        const check = () => {
          if (probe.release) {
            resolve(true);
          } else if (probe.taken > taken && probe.rests > probe.restsAtTake) {
            probe.holdAt = 0;
            resolve(false);
          } else {
            probe.waiters.push(check);
          }
        };
        check();
      });
    }, before);
  }

  async release() {
    await this.page.evaluate(() => window.velmyrProbe.release());
  }

  async canvasPixels() {
    const data = await this.page.evaluate(() => {
      // Read through a copy, so that the page's own context is never read back (Chromium warns in
      // the page's console when a context is read often).
      const canvas = document.getElementById('screen');
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      const context = copy.getContext('2d', {willReadFrequently: true});
      context.drawImage(canvas, 0, 0);
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
      return btoa(text);
    });
    return Buffer.from(data, 'base64');
  }

  consoleText() {
    return this.page.evaluate(() => document.getElementById('console').textContent);
  }

  stats() {
    return this.page.evaluate(() => {
      const {runs, firstIdleMs, presents, lastPresentMs, exitCode} = window.velmyrProbe;
      return {runs, firstIdleMs, presents, lastPresentMs, exitCode};
    });
  }
}

// Where two RGBA pictures of the screen first differ, as {x, y, got, expected}; null when they match.
export function firstDifference(got, expected) {
  if (got.length !== expected.length) return {size: [got.length, expected.length]};
  for (let i = 0; i < got.length; i += 4) {
    if (got.readUInt32BE(i) !== expected.readUInt32BE(i)) {
      const p = i / 4;
      return {x: p % 320, y: Math.floor(p / 320), got: [...got.subarray(i, i + 4)], expected: [...expected.subarray(i, i + 4)]};
    }
  }
  return null;
}
