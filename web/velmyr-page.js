'use strict';
// The page around the explorer: it keeps the key events that the program's display reads, shows the
// frames and console text the display presents, saves the screen, and starts a run again after one
// has ended.
//
// The program runs on the browser's thread and hands it its turn (Asyncify), in both of its builds:
// velmyr-threads.js computes a full picture ahead on Web Workers (the render pool, on shared
// memory), which needs a cross-origin isolated page; velmyr.js, for any other page, computes on the
// browser's thread alone. Both give the same pixels. VelmyrPage.start() loads the one the page can
// run and says which in the help line.
//
// The program reaches the Page object as Module.velmyrPage and calls these, and only these:
//   takeEvent()        the next key press (VelmyrKeys.pressOf), pointer press ({pointer: true, x, y},
//                      velmyr-pointer.js) or null; never waits
//   rest(ms)           a promise: resolves at the next press or after ms
//   yieldToBrowser()   a promise: resolves as soon as the browser has had its turn
//   showFrame(rgba)    the screen, 320 x 200 RGBA (a view of the program's memory, copied at once)
//   showConsole(text)  the console text over the screen, lines joined by LF
//   writeOutput(text)  the program's standard output
//   runEnded(code)     the run is over
//   places.*           the address's place, saved pictures opened, the place notice (velmyr-places.js)
// Module.velmyrWorkers is how many Web Workers the threaded program makes before it starts.
const VelmyrPage = (() => {
  const kWidth = 320, kHeight = 200;
  // The most render workers a page makes, however many cores the browser reports: a worker costs a
  // thread and its start-up, and a frame is only 399 pieces of work.
  const kMaxWorkers = 32;

  // Threads need shared memory, which a browser gives only to a cross-origin isolated page.
  function canUseThreads(global) {
    return global.crossOriginIsolated === true && typeof global.SharedArrayBuffer === 'function';
  }

  class Page {
    constructor(doc, workers) {
      this.doc = doc;
      this.workers = workers;  // 0 on one thread
      this.module = null;      // the program of the present run, once it has started
      this.canvas = doc.getElementById('screen');
      this.context = this.canvas.getContext('2d', {alpha: false});
      this.consoleElement = doc.getElementById('console');
      this.stage = doc.getElementById('stage');
      this.endedElement = doc.getElementById('ended');
      this.endedText = doc.getElementById('ended-text');
      this.savedElement = doc.getElementById('saved');
      this.outputElement = doc.getElementById('output');
      this.keys = new VelmyrKeys.ModifierTracker();
      this.places = new VelmyrPlaces.PagePlaces(doc, this);
      this.events = [];        // key and pointer presses waiting for the display, in order
      this.wake = null;        // resolves the display's rest when an event arrives
      this.running = false;
      this.saves = 0;          // pictures saved in this page's session
      this.output = '';        // the program's standard output, for whoever reads the page
      this.stats = {runs: 0, presents: 0, firstIdleMs: null, lastPresentMs: null, exitCode: null};
      this.channel = new MessageChannel();
      this.channel.port1.onmessage = () => { const r = this.resumeYield; this.resumeYield = null; r(); };
      this.resumeYield = null;

      const keyListener = (event) => this.onKey(event);
      doc.defaultView.addEventListener('keydown', keyListener, true);
      doc.defaultView.addEventListener('keyup', keyListener, true);
      doc.defaultView.addEventListener('blur', () => this.keys.clear());
      const save = doc.getElementById('save');
      // The button never takes the keyboard away from the screen.
      save.addEventListener('mousedown', (event) => event.preventDefault());
      save.addEventListener('click', () => this.saveScreen());
      // A run started again starts at the usual view, not at the place where the last one ended.
      doc.getElementById('again').addEventListener('click', () => {
        this.places.forgetPlace();
        this.startRun();
      });
      VelmyrPointer.attach(this, doc);
    }

    // Queues a press for the display: a key press or a pointer press, while a run goes on.
    queue(event) {
      if (!this.running) return;
      this.events.push(event);
      this.wakeDisplay();
    }

    onKey(event) {
      this.keys.note(event);
      if (!this.running || event.type !== 'keydown' || event.isComposing) return;
      if (VelmyrKeys.keepFromBrowser(event)) event.preventDefault();
      this.queue(VelmyrKeys.pressOf(event, this.keys));
    }

    wakeDisplay() {
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
    }

    // Display side, called by the program.
    takeEvent() { return this.events.length ? this.events.shift() : null; }

    // Rests until an event may be waiting or the time has passed.
    rest(timeoutMs) {
      if (this.stats.firstIdleMs === null) this.stats.firstIdleMs = performance.now();
      if (this.events.length || this.places.pictures.length) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = setTimeout(() => this.wakeDisplay(), timeoutMs);
        this.wake = () => { clearTimeout(timer); resolve(); };
      });
    }

    // Lets the browser take its turn (input, painting) and comes back as soon as it has: a message
    // task, which unlike a zero timeout is never held back to 4 ms.
    yieldToBrowser() {
      return new Promise((resolve) => {
        this.resumeYield = resolve;
        this.channel.port2.postMessage(0);
      });
    }

    showFrame(rgba) {
      // An ImageData cannot hold shared memory, so the threaded program's frame is copied first.
      const pixels = rgba.buffer instanceof ArrayBuffer ? rgba : new Uint8ClampedArray(rgba);
      this.context.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
      this.stats.presents += 1;
      this.stats.lastPresentMs = performance.now();
    }

    showConsole(text) { this.consoleElement.textContent = text; }

    writeOutput(text) {
      this.output += text;
      for (const line of text.split('\n')) if (line.replace(/\r/g, '') !== '') console.log(line.replace(/\r/g, ''));
    }

    saveScreen() {
      this.saves += 1;
      const name = 'velmyr-' + String(this.saves).padStart(4, '0') + '.png';
      this.canvas.toBlob(async (blob) => {
        // The canvas's PNG, with the view's place in its text chunks.
        const png = this.places.savedPicture(new Uint8Array(await blob.arrayBuffer()));
        const link = this.doc.createElement('a');
        link.download = name;
        link.href = URL.createObjectURL(new Blob([png], {type: 'image/png'}));
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        this.savedElement.textContent = 'Saved ' + name;
      }, 'image/png');
      this.canvas.focus();
    }

    startRun() {
      this.events = [];
      this.wake = null;
      this.consoleElement.textContent = '';
      this.output = '';
      this.outputElement.textContent = '';
      this.outputElement.hidden = true;
      this.endedElement.hidden = true;
      this.stage.classList.remove('ended');
      this.context.fillStyle = '#000';
      this.context.fillRect(0, 0, kWidth, kHeight);
      this.stats.runs += 1;
      this.stats.firstIdleMs = null;
      this.stats.exitCode = null;
      this.running = true;
      this.canvas.focus();
      this.module = null;
      // The runtime's own messages, except its warning that the browser's thread may block: the
      // explorer's thread waits there, briefly, for a piece of the picture between two of its turns.
      const printErr = (text) => {
        if (!String(text).startsWith('Blocking on the main thread')) console.warn(text);
      };
      createVelmyr({velmyrPage: this, velmyrWorkers: this.workers, printErr}).then((module) => {
        this.module = module;
        if (!this.running) this.endThreads();
      }, (error) => this.runEnded(null, String(error)));
    }

    // The render workers of an ended run, ended too: each run's program makes its own.
    endThreads() {
      const module = this.module;
      this.module = null;
      if (module && module.PThread) setTimeout(() => module.PThread.terminateAllThreads(), 0);
    }

    // The program's run is over (its entry returned, or it could not start).
    runEnded(exitCode, why) {
      this.running = false;
      this.endThreads();
      this.stats.exitCode = exitCode;
      this.stage.classList.add('ended');
      this.endedText.textContent = why ? 'The explorer could not run: ' + why : 'The run has ended.';
      this.endedElement.hidden = false;
      // What the program wrote on its standard output (a report) stays readable after the run.
      const output = this.output.replace(/\r/g, '').trim();
      this.outputElement.textContent = output;
      this.outputElement.hidden = output === '';
      this.doc.getElementById('again').focus();
    }
  }

  let page = null;
  return {
    // Loads the program the page can run and starts its first run; resolves to the Page (whose run
    // has ended with the reason when the program could not be loaded).
    start(doc) {
      const global = doc.defaultView;
      const workers = canUseThreads(global) ? Math.max(1, Math.min(global.navigator.hardwareConcurrency || 1, kMaxWorkers)) : 0;
      doc.getElementById('threads').textContent = workers > 0
        ? `drawn on up to ${workers} threads`
        : 'drawn on one thread: the page is not cross-origin isolated';
      page = new Page(doc, workers);
      return new Promise((resolve) => {
        const script = doc.createElement('script');
        script.src = workers > 0 ? 'velmyr-threads.js' : 'velmyr.js';
        script.onload = () => {
          page.startRun();
          resolve(page);
        };
        script.onerror = () => {
          page.runEnded(null, 'its program ' + script.src + ' did not load');
          resolve(page);
        };
        doc.body.appendChild(script);
      });
    },
    get page() { return page; },
  };
})();
