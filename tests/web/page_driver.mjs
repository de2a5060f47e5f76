// Drives the web page in the browser: real key events through the DevTools protocol, and a look at
// the canvas and at the page's record of the display's rests.

// Counters on the page's display side: presses taken by the program and rests begun, so that a test
// can wait until the explorer has carried out a key and rests again; and the program's turns given to
// the browser since the last press was taken, one of which a test can hold (the program then waits
// there, the browser's thread is free, and keys pressed meanwhile are what the program sees next).
function installProbe() {
  const page = VelmyrPage.page;
  if (page.probe && page.probe.page === page) return;
  const probe = {page, taken: 0, rests: 0, restsAtTake: 0, waiters: [], yieldsSinceTake: 0, holdAt: 0, release: null};
  page.probe = probe;
  const takeEvent = page.takeEvent.bind(page);
  page.takeEvent = () => {
    const press = takeEvent();
    if (press) {
      probe.taken += 1;
      probe.restsAtTake = probe.rests;
      probe.yieldsSinceTake = 0;
    }
    return press;
  };
  const wakeWaiters = () => {
    const waiters = probe.waiters;
    probe.waiters = [];
    waiters.forEach((check) => check());
  };
  const rest = page.rest.bind(page);
  page.rest = (timeoutMs) => {
    probe.rests += 1;
    wakeWaiters();
    return rest(timeoutMs);
  };
  const yieldToBrowser = page.yieldToBrowser.bind(page);
  page.yieldToBrowser = () => {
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

// Resolves once `taken` presses have been taken and the program has begun `rests` rests since.
function whenSettled(taken, rests) {
  const probe = VelmyrPage.page.probe;
  return new Promise((resolve) => {
    const check = () => {
      if (probe.taken >= taken && probe.rests - probe.restsAtTake >= rests && VelmyrPage.page.events.length === 0) {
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
    await this.page.waitForFunction(() => typeof VelmyrPage !== 'undefined' && VelmyrPage.page &&
      VelmyrPage.page.stats.firstIdleMs !== null, {timeout: 20000});
    await this.page.evaluate(installProbe);
    await this.settle(0);
  }

  // Waits until the explorer has taken every press so far and rested `rests` times since the last.
  async settle(rests = 1) {
    const taken = await this.page.evaluate(() => VelmyrPage.page.probe.taken);
    await this.page.evaluate(whenSettled, taken, rests);
  }

  // Presses a key (a puppeteer key name) and waits until the explorer has carried it out.
  async press(key, rests = 1) {
    const before = await this.page.evaluate(() => VelmyrPage.page.probe.taken);
    await this.page.keyboard.press(key);
    await this.page.evaluate(whenSettled, before + 1, rests);
  }

  // Presses `key` and holds the program at its `turn`-th turn to the browser in the work the key
  // starts; resolves true once it is held there, false when the program rested first (the work was
  // done in fewer turns). release() lets it go on.
  async pressAndHoldAtTurn(key, turn) {
    await this.page.evaluate((n) => { VelmyrPage.page.probe.holdAt = n; }, turn);
    const before = await this.page.evaluate(() => VelmyrPage.page.probe.taken);
    await this.page.keyboard.press(key);
    return this.page.evaluate((taken) => {
      const probe = VelmyrPage.page.probe;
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
    await this.page.evaluate(() => VelmyrPage.page.probe.release());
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
    return this.page.evaluate(() => ({...VelmyrPage.page.stats}));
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
