// Drives the web page in the browser: real key events through the DevTools protocol, and a look at
// the canvas and at the page's record of the display's rests.

// Counters on the page's display side: presses taken by the program and rests begun, so that a test
// can wait until the explorer has carried out a key and rests again.
function installProbe() {
  const page = VelmyrPage.page;
  if (page.probe && page.probe.page === page) return;
  const probe = {page, taken: 0, rests: 0, restsAtTake: 0, waiters: []};
  page.probe = probe;
  const takeEvent = page.takeEvent.bind(page);
  page.takeEvent = () => {
    const press = takeEvent();
    if (press) {
      probe.taken += 1;
      probe.restsAtTake = probe.rests;
    }
    return press;
  };
  const rest = page.rest.bind(page);
  page.rest = (timeoutMs) => {
    probe.rests += 1;
    const waiters = probe.waiters;
    probe.waiters = [];
    waiters.forEach((check) => check());
    return rest(timeoutMs);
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

  async canvasPixels() {
    const data = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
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
