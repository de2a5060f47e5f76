// The page's places in the browser's history. Every entry of the explorer's history is an entry of
// the browser's (pushState), a run of pans replaces its own entry (replaceState, at most ten times a
// second), and the browser's Back and Forward, the page's "Back" and "Forward" buttons and a new
// address typed or pasted take the explorer there (popstate, hashchange). An entry the page made
// holds its place and its number in the page's history, {velmyr: place, velmyrEntry: n}; an entry
// the browser made for a new fragment holds only its number until a place is shown for it.
import {fragmentPlace} from './velmyr-places.js';

// A held pan key changes the place thirty times a second, and a browser throttles a page that
// changes its history much more than ten times a second; the last place always reaches it.
const kReplaceIntervalMs = 100;
// A browser ignores a page's history changes beyond 200 in 10 s (Chromium warns in the console).
// The page makes at most kMostEntriesPerWindow new entries in any such window, which with the
// replacements at their interval stays below it; a new place beyond them takes the current entry,
// as a pan does, so a key held down never floods the history.
export const kHistoryWindowMs = 10000;
export const kMostEntriesPerWindow = 80;

export class PageHistory {
  // `follow(text, fromHistory)` takes the explorer to a place: the browser's history moved to an
  // entry of the page's (fromHistory), or the address is a new one.
  constructor(doc, follow) {
    this.window = doc.defaultView;
    this.history = this.window.history;
    this.follow = follow;
    this.pending = null;  // the place of a replacement that waits for its interval
    this.timer = null;
    this.lastWriteMs = -Infinity;
    this.entryTimes = [];  // when the entries of the last kHistoryWindowMs were made
    const state = this.history.state;
    this.entry = state && Number.isInteger(state.velmyrEntry) ? state.velmyrEntry : 0;
    this.seenHash = this.window.location.hash;
    this.backButton = doc.getElementById('back');
    this.forwardButton = doc.getElementById('forward');
    // A button clicked leaves the keyboard with the screen; one reached with Tab keeps it.
    for (const button of [this.backButton, this.forwardButton])
      button.addEventListener('mousedown', (event) => event.preventDefault());
    // Back stops at the page's first entry, which the page never leaves by its own button; the
    // button says so but stays in the focus order.
    this.backButton.addEventListener('click', () => { if (this.entry > 0) this.history.back(); });
    this.forwardButton.addEventListener('click', () => this.history.forward());
    this.window.addEventListener('popstate', (event) => this.arrived(event.state));
    this.window.addEventListener('hashchange', () => this.newFragment());
    this.window.addEventListener('pagehide', () => this.flush());
    this.showButtons();
  }

  // The view's place and what it did to the explorer's history ('first', 'added', 'replaced' or
  // 'moved'). `keepAddress`: the address holds a place that was refused, which stays there until
  // the user moves.
  show(place, entry, keepAddress) {
    switch (entry) {
      case 'first':
        this.flush();
        if (keepAddress) {
          this.write('replace', {velmyrEntry: this.entry}, this.window.location.href);
        } else {
          this.writePlace('replace', place);
        }
        break;
      case 'added':
        if (!this.mayAddEntry()) {
          this.replaceSoon(place);
          break;
        }
        // An entry the browser made for a new address takes its place; any other is left behind.
        this.flush();
        this.writePlace(this.holdsPlace() ? 'push' : 'replace', place);
        break;
      case 'replaced':
        this.replaceSoon(place);
        break;
      case 'moved':
        // The browser is at the entry already; one it made without a place takes this one.
        if (!this.holdsPlace()) this.writePlace('replace', place);
        break;
    }
  }

  // The current entry takes `place` once the interval since the last change has passed.
  replaceSoon(place) {
    this.pending = place;
    if (this.timer !== null) return;
    const wait = this.lastWriteMs + kReplaceIntervalMs - performance.now();
    this.timer = setTimeout(() => this.flush(), Math.max(0, wait));
  }

  // Whether a new entry stays within the browser's budget.
  mayAddEntry() {
    const now = performance.now();
    while (this.entryTimes.length && now - this.entryTimes[0] >= kHistoryWindowMs) this.entryTimes.shift();
    return this.entryTimes.length < kMostEntriesPerWindow;
  }

  // An entry of its own without a place, for a run that starts at the start view.
  leaveForStartView() {
    this.flush();
    const url = new URL(this.window.location.href);
    url.hash = '';
    this.entry += 1;
    this.write('push', {velmyrEntry: this.entry}, url.href.replace(/#$/, ''));
  }

  // An entry of its own for a place the page goes to between runs (a kept place).
  leaveFor(place) {
    this.flush();
    this.entry += 1;
    this.write('push', {velmyrEntry: this.entry}, this.link(place));
  }

  // The address with `place` in its fragment.
  link(place) {
    const url = new URL(this.window.location.href);
    url.hash = place;
    return url.href;
  }

  // The replacement waiting for its interval, written now.
  flush() {
    clearTimeout(this.timer);
    this.timer = null;
    if (this.pending === null) return;
    const place = this.pending;
    this.pending = null;
    this.writePlace('replace', place);
  }

  holdsPlace() {
    const state = this.history.state;
    return Boolean(state) && typeof state.velmyr === 'string';
  }

  writePlace(how, place) {
    if (how === 'push') this.entry += 1;
    this.write(how, {velmyr: place, velmyrEntry: this.entry}, this.link(place));
  }

  write(how, state, url) {
    if (how === 'push') {
      this.entryTimes.push(performance.now());
      this.history.pushState(state, '', url);
    } else {
      this.history.replaceState(state, '', url);
    }
    this.lastWriteMs = performance.now();
    this.seenHash = this.window.location.hash;
    this.showButtons();
  }

  // The browser moved through its history (its own Back and Forward, or the page's buttons), or to
  // a new fragment, which a popstate without the page's state announces before its hashchange.
  arrived(state) {
    // A replacement still waiting belonged to the entry the browser has left.
    clearTimeout(this.timer);
    this.timer = null;
    this.pending = null;
    if (!state || !Number.isInteger(state.velmyrEntry)) {
      this.newFragment();
      return;
    }
    this.entry = state.velmyrEntry;
    this.seenHash = this.window.location.hash;
    this.showButtons();
    this.follow(typeof state.velmyr === 'string' ? state.velmyr : fragmentPlace(this.window.location), true);
  }

  // A new address typed or pasted in the same tab: a new entry of the browser's, numbered here.
  newFragment() {
    if (this.window.location.hash === this.seenHash) return;
    this.pending = null;
    const state = this.history.state;
    if (!state || !Number.isInteger(state.velmyrEntry)) {
      this.entry += 1;
      this.write('replace', {velmyrEntry: this.entry}, this.window.location.href);
    }
    this.seenHash = this.window.location.hash;
    const text = fragmentPlace(this.window.location);
    if (text !== '') this.follow(text, false);
  }

  showButtons() { this.backButton.setAttribute('aria-disabled', String(this.entry <= 0)); }
}
