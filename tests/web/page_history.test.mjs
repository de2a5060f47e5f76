// The page's history (web/velmyr-history.js) on a stand-in window, without a browser: which changes
// of place become entries of the browser's history, which replace the current one, and that a key
// held down never makes the page change its history faster than a browser takes.
import assert from 'node:assert/strict';
import {afterEach, beforeEach, describe, mock, test} from 'node:test';

import {PageHistory, kHistoryWindowMs, kMostEntriesPerWindow} from '../../web/velmyr-history.js';

// A browser's window as far as the page's history uses it: the address, the history's entries with
// their states, and every change made to them with its time.
class StandInWindow extends EventTarget {
  constructor(address) {
    super();
    this.entries = [{url: address, state: null}];
    this.index = 0;
    this.changes = [];  // {how, ms}
    const self = this;
    this.location = {
      get href() { return self.entries[self.index].url; },
      get hash() {
        const hash = new URL(this.href).hash;
        return hash === '#' ? '' : hash;
      },
    };
    this.history = {
      get state() { return self.entries[self.index].state; },
      get length() { return self.entries.length; },
      pushState(state, title, url) {
        self.entries.splice(self.index + 1, Infinity, {url, state: structuredClone(state)});
        self.index += 1;
        self.changes.push({how: 'push', ms: performance.now()});
      },
      replaceState(state, title, url) {
        self.entries[self.index] = {url, state: structuredClone(state)};
        self.changes.push({how: 'replace', ms: performance.now()});
      },
      back() { self.go(-1); },
      forward() { self.go(1); },
    };
  }

  go(delta) {
    const to = this.index + delta;
    if (to < 0 || to >= this.entries.length) return;
    this.index = to;
    const event = new Event('popstate');
    event.state = this.entries[to].state;
    this.dispatchEvent(event);
  }

  fragment() { return decodeURIComponent(this.location.hash.slice(1)); }
}

function standInPage(address = 'http://127.0.0.1:8000/index.html') {
  const window = new StandInWindow(address);
  const buttons = {back: new EventTarget(), forward: new EventTarget()};
  for (const b of Object.values(buttons)) b.setAttribute = function (name, value) { this[name] = value; };
  const doc = {defaultView: window, getElementById: (id) => buttons[id]};
  const followed = [];
  const history = new PageHistory(doc, (text, fromHistory) => followed.push({text, fromHistory}));
  return {window, buttons, history, followed};
}

const place = (n) => `velmyr=1&re=${n}&im=0&zoom=100&step=0.019999999552965164&limit=15`;

describe('the page\'s history', () => {
  // The page's clock is performance.now(), here the mocked Date's, so that time passes as the test says.
  const realPerformance = Object.getOwnPropertyDescriptor(globalThis, 'performance');
  beforeEach(() => {
    mock.timers.enable({apis: ['setTimeout', 'Date']});
    Object.defineProperty(globalThis, 'performance', {value: {now: () => Date.now()}, configurable: true});
  });
  afterEach(() => {
    Object.defineProperty(globalThis, 'performance', realPerformance);
    mock.timers.reset();
  });

  test('an entry for each new place, one replaced for pans, none for a move the browser made', () => {
    const {window, history, followed} = standInPage();
    history.show(place(0), 'first', false);
    history.show(place(1), 'added', false);
    history.show(place(2), 'replaced', false);
    history.show(place(3), 'replaced', false);
    mock.timers.tick(100);
    history.show(place(4), 'added', false);
    assert.deepEqual(window.entries.map((e) => e.state.velmyr), [place(0), place(3), place(4)]);
    assert.deepEqual(window.entries.map((e) => e.state.velmyrEntry), [0, 1, 2]);
    assert.equal(window.fragment(), place(4));
    // The browser's Back: the explorer is told the entry's place, and the history is left alone.
    window.history.back();
    assert.deepEqual(followed, [{text: place(3), fromHistory: true}]);
    const changes = window.changes.length;
    history.show(place(3), 'moved', false);
    assert.equal(window.changes.length, changes);
    assert.equal(window.entries.length, 3);
  });

  test('a refused address stays as written at the start, and the first move takes its entry', () => {
    const {window, history} = standInPage('http://127.0.0.1:8000/index.html#hello');
    history.show(place(0), 'first', true);
    assert.equal(window.fragment(), 'hello');
    history.show(place(1), 'added', false);
    assert.equal(window.entries.length, 1, 'the entry of the refused address is the first place\'s');
    assert.equal(window.fragment(), place(1));
  });

  test('a key held down never changes the history faster than a browser takes', () => {
    const {window, history} = standInPage();
    history.show(place(0), 'first', false);
    // Thirty places a second for half a minute, each a new entry in the explorer's history.
    for (let n = 1; n <= 900; ++n) {
      mock.timers.tick(33);
      history.show(place(n), 'added', false);
    }
    mock.timers.tick(100);
    assert.equal(window.fragment(), place(900), 'the last place reaches the address');
    const times = window.changes.map((c) => c.ms);
    for (let i = 0; i < times.length; ++i) {
      const inWindow = times.filter((t) => t >= times[i] && t < times[i] + kHistoryWindowMs).length;
      assert.ok(inWindow < 200, `${inWindow} changes in the 10 s from the ${i}th`);
    }
    const pushes = window.changes.filter((c) => c.how === 'push').length;
    assert.ok(pushes >= kMostEntriesPerWindow * 3 && pushes <= kMostEntriesPerWindow * 3 + kMostEntriesPerWindow,
      `${pushes} entries in 30 s`);
    // Once the keys stop, each new place is its own entry again.
    mock.timers.tick(kHistoryWindowMs);
    const length = window.entries.length;
    history.show(place(1000), 'added', false);
    assert.equal(window.entries.length, length + 1);
  });
});
