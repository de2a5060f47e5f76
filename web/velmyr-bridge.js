// The program's one way to its page: the object it reaches as Module.velmyrPage. It queues the
// presses that the program's display reads (keys, and the pointer's presses on the screen), lets the
// browser take its turns, and hands what the program shows to the page's parts.
//
// The program calls these, and only these:
//   pressSlot(name)        the 32-bit slot of a press's field, in kPressSlots (-1 for no such field)
//   takeEvent(heap32, at, slots)  writes the next press into the `slots` 32-bit slots of heap32
//                          from index `at` (a field beyond them is left out) and returns 1;
//                          returns 0 when none waits; never waits
//   rest(ms)               a promise: resolves at the next press or after ms
//   yieldToBrowser()       a promise: resolves as soon as the browser has had its turn
//   showFrame(rgba)        the screen, 320 x 200 RGBA (a view of the program's memory, copied at once)
//   showConsole(text)      the console text over the screen, lines joined by LF
//   writeOutput(text)      the program's standard output
//   writeDiagnostic(line)  one line of the program's standard error
//   showThreads(n)         how many threads draw a full picture, the browser's own among them
//   showView(view)         the view after a command changed it: {re, im, zoom, limit}
//   runEnded(code)         the run is over
//   places.*               the address's place, saved pictures opened, texts pasted, the place notice
//                          (velmyr-places.js)
//   journeys.*             recording, journeys to play, a GIF's screens (velmyr-journeys.js)
// Whoever follows the run listens to the bridge's events: 'begin' (a run begins), 'take' (a press was taken), 'yield' (the
// program handed the browser a turn in the middle of its work), 'rest' (the program rests: it has
// carried out every press it took), 'frame', 'view' (detail: the view), 'output' (detail: the text),
// 'diagnostic' (detail: the line), 'threads' (detail: their number) and 'ended' (detail: the exit
// code).

// A press as the program reads it, one 32-bit slot a field: a key press {usage, modifiers,
// character, layoutKey} (velmyr-keys.js) has pointer 0; a command of the pointer {pointer: true,
// action, x, y} (velmyr-pointer.js) has pointer 1 and its action's number: a press (the default), a
// zoom in or out at screen pixel (x, y), or a drag by (x, y) screen pixels.
export const kPressSlots = Object.freeze({pointer: 0, usage: 1, modifiers: 2, character: 3, layoutKey: 4, x: 5, y: 6, action: 7});
export const kPointerActions = Object.freeze({press: 0, zoomIn: 1, zoomOut: 2, drag: 3});

export class ProgramBridge extends EventTarget {
  // `screen` shows frames and console text (velmyr-screen.js); `places` is the page's PagePlaces.
  constructor(screen, places) {
    super();
    this.screen = screen;
    this.places = places;
    this.running = false;
    this.events = [];  // presses waiting for the display, in order
    this.wake = null;  // resolves the display's rest when a press arrives
    this.channel = new MessageChannel();
    this.resumeYield = null;
    this.channel.port1.onmessage = () => {
      const resume = this.resumeYield;
      this.resumeYield = null;
      resume();
    };
  }

  // Page side: a run begins or has ended; presses are queued only during a run.
  begin() {
    this.events = [];
    this.wake = null;
    this.running = true;
    this.dispatchEvent(new Event('begin'));
  }

  // Queues a press for the display while a run goes on; false when no run takes it.
  queue(press) {
    if (!this.running) return false;
    this.events.push(press);
    this.wakeDisplay();
    return true;
  }

  wakeDisplay() {
    const wake = this.wake;
    this.wake = null;
    if (wake) wake();
  }

  // Program side.
  pressSlot(name) { return Object.hasOwn(kPressSlots, name) ? kPressSlots[name] : -1; }

  takeEvent(heap32, at, slots) {
    if (this.events.length === 0) return 0;
    const press = this.events.shift();
    const action = press.pointer ? kPointerActions[press.action || 'press'] : 0;
    const fields = press.pointer ? {pointer: 1, x: press.x, y: press.y, action: action ?? -1} : {...press, pointer: 0};
    for (const [name, slot] of Object.entries(kPressSlots)) if (slot < slots) heap32[at + slot] = fields[name] || 0;
    this.dispatchEvent(new CustomEvent('take', {detail: press}));
    return 1;
  }

  // Rests until a press or a picture may be waiting or the time has passed.
  rest(timeoutMs) {
    this.dispatchEvent(new Event('rest'));
    if (this.events.length || this.places.hasWaiting() || this.journeys.hasRequest()) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(() => this.wakeDisplay(), timeoutMs);
      this.wake = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  }

  // Lets the browser take its turn (input, painting) and comes back as soon as it has: a message
  // task, which unlike a zero timeout is never held back to 4 ms.
  yieldToBrowser() {
    this.dispatchEvent(new Event('yield'));
    return new Promise((resolve) => {
      this.resumeYield = resolve;
      this.channel.port2.postMessage(0);
    });
  }

  showFrame(rgba) {
    this.screen.showFrame(rgba);
    this.dispatchEvent(new Event('frame'));
  }

  showConsole(text) { this.screen.showConsole(text); }

  writeOutput(text) {
    for (const line of text.split('\n')) if (line.replace(/\r/g, '') !== '') console.log(line.replace(/\r/g, ''));
    this.dispatchEvent(new CustomEvent('output', {detail: text}));
  }

  writeDiagnostic(line) {
    console.error(line);
    this.dispatchEvent(new CustomEvent('diagnostic', {detail: line}));
  }

  showThreads(threads) { this.dispatchEvent(new CustomEvent('threads', {detail: threads})); }

  showView(view) { this.dispatchEvent(new CustomEvent('view', {detail: view})); }

  runEnded(exitCode) {
    this.running = false;
    this.dispatchEvent(new CustomEvent('ended', {detail: exitCode}));
  }
}
