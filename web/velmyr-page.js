// The page around the explorer: it starts a run of the program, wires the screen, the keys, the
// pointer, the places, the browser's history, the kept places and the view in words to the program's
// bridge, and after a run has ended says so and starts another at the user's word: at the last
// place, or at the start view.
//
// The program runs on the browser's thread and hands it its turn (Asyncify), in both of its builds:
// velmyr-threads.js computes a full picture ahead on Web Workers (the render pool, on shared
// memory), which needs a cross-origin isolated page; velmyr.js, for any other page, computes on the
// browser's thread alone. Each is there twice, with WebAssembly SIMD128 and without
// (velmyr-simd.js). All give the same pixels. startPage() loads the one the page can run and says in
// the help line whether it has threads. Module.velmyrWorkers is how many Web Workers the threaded
// program makes before it starts.
import {ProgramBridge} from './velmyr-bridge.js';
import {PageHistory} from './velmyr-history.js';
import {KeysHelp} from './velmyr-help.js';
import {KeptPlaces} from './velmyr-kept.js';
import {PageJourneys} from './velmyr-journeys.js';
import {captureKeys, makeKeyButtons} from './velmyr-keys.js';
import {comeUnderServiceWorker, pageIsOutdated} from './velmyr-offline.js';
import {PagePlaces} from './velmyr-places.js';
import {attachPointer} from './velmyr-pointer.js';
import {PageScreen} from './velmyr-screen.js';
import {programScript} from './velmyr-program.js';
import {ViewStatus} from './velmyr-status.js';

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
    this.output = '';        // the present run's standard output, shown under the screen at its end
    this.stage = doc.getElementById('stage');
    this.endedElement = doc.getElementById('ended');
    this.endedText = doc.getElementById('ended-text');
    this.outputElement = doc.getElementById('output');
    this.screen = new PageScreen(doc);
    this.places = new PagePlaces(doc, () => this.pictureOpened());
    this.bridge = new ProgramBridge(this.screen, this.places);
    this.bridge.addEventListener('output', (event) => { this.output += event.detail; });
    this.bridge.addEventListener('ended', (event) => this.runEnded(event.detail));
    this.threadsElement = doc.getElementById('threads');
    this.diagnosticElement = doc.getElementById('diagnostic');
    this.bridge.addEventListener('threads', (event) => this.showThreads(event.detail));
    this.bridge.addEventListener('diagnostic', (event) => {
      this.diagnosticElement.textContent = event.detail;
      this.diagnosticElement.hidden = false;
    });
    // Between runs the address holds the place the browser went to, where the next run starts.
    this.history = new PageHistory(doc, (text, fromHistory) => this.follow(text, fromHistory, 'The place in the address'));
    this.places.addEventListener('place', (event) => {
      const {text, entry, keepAddress} = event.detail;
      this.history.show(text, entry, keepAddress);
      // What the page said about the last view ("Link copied", "Saved ...") is not about this one.
      for (const id of ['copied', 'saved']) doc.getElementById(id).textContent = '';
    });
    this.kept = new KeptPlaces(doc, this.screen.canvas, () => this.places.place, (place) => {
      if (!this.bridge.running) this.history.leaveFor(place);
      this.follow(place, false, 'The kept place');
    });

    this.status = new ViewStatus(doc, this.bridge);
    this.help = new KeysHelp(doc);
    this.journeys = new PageJourneys(doc, {
      startRun: () => this.startRun(),
      running: () => this.bridge.running,
      wakeProgram: () => this.bridge.wakeDisplay(),
      createProgram: (bridge) => this.createProgram(bridge),
    });
    this.bridge.journeys = this.journeys;

    const queue = (press) => this.bridge.queue(press);
    captureKeys(this.screen.canvas, queue);
    attachPointer(this.screen.canvas, queue);
    makeKeyButtons(doc, doc.getElementById('buttons'), queue);
    const save = doc.getElementById('save');
    // A button clicked leaves the keyboard with the screen; one reached with Tab keeps it.
    save.addEventListener('mousedown', (event) => event.preventDefault());
    save.addEventListener('click', () => this.screen.save((png) => this.places.savedPicture(png)));
    // A run started again starts where the last one ended; the second choice at the start view, in
    // an entry of its own.
    doc.getElementById('again').addEventListener('click', () => {
      this.history.flush();
      this.startRun();
    });
    doc.getElementById('again-start').addEventListener('click', () => {
      this.history.leaveForStartView();
      this.startRun();
    });
  }

  // The explorer goes to a place the page asks for (`what` names it in a refusal): during a run the
  // run goes there; between runs a new run starts at the address, which holds it.
  follow(text, fromHistory, what) {
    if (this.bridge.running) {
      this.places.queueAddress(text, fromHistory, what);
      this.bridge.wakeDisplay();
    } else {
      this.startRun();
    }
    this.screen.canvas.focus();
  }

  showThreads(threads) {
    if (this.workers === 0) return;  // the help line says why there is one
    this.threadsElement.textContent = threads === 1 ? 'drawn on one thread' : `drawn on ${threads} threads`;
  }

  // A saved picture waits for the program: the run goes there, or a new run starts there.
  pictureOpened() {
    if (this.bridge.running) {
      this.bridge.wakeDisplay();
    } else {
      this.startRun();
    }
    this.screen.canvas.focus();
  }

  startRun() {
    // Once a new build has taken over, the program loaded here may no longer match the files the
    // page would fetch for a run: the page is loaded again, at its address, and runs the new build.
    if (pageIsOutdated()) {
      this.doc.defaultView.location.reload();
      return;
    }
    // The run reads its place from the address; nothing asked before it began waits for it.
    this.places.forgetAddresses();
    this.diagnosticElement.textContent = '';
    this.diagnosticElement.hidden = true;
    this.output = '';
    this.outputElement.textContent = '';
    this.outputElement.hidden = true;
    this.endedElement.hidden = true;
    this.stage.classList.remove('ended');
    this.screen.clear();
    this.journeys.runBegins();
    this.bridge.begin();
    this.screen.canvas.focus();
    this.module = null;
    this.createProgram(this.bridge).then((module) => {
      this.module = module;
      if (!this.bridge.running) this.endThreads();
    }, (error) => this.couldNotRun(String(error)));
  }

  // A run of the program on `bridge`: a promise of its module.
  createProgram(bridge) {
    // The runtime's own messages, except its warning that the browser's thread may block: the
    // explorer's thread waits there, briefly, for a piece of the picture between two of its turns.
    const printErr = (text) => {
      if (!String(text).startsWith('Blocking on the main thread')) console.warn(text);
    };
    return this.doc.defaultView.createVelmyr({velmyrPage: bridge, velmyrWorkers: this.workers, printErr});
  }

  // The render workers of an ended run, ended too: each run's program makes its own.
  endThreads() {
    const module = this.module;
    this.module = null;
    if (module && module.PThread) setTimeout(() => module.PThread.terminateAllThreads(), 0);
  }

  couldNotRun(why) {
    this.bridge.running = false;
    this.showEnd('The explorer could not run: ' + why);
  }

  // The program's run is over: its entry returned.
  runEnded() {
    this.endThreads();
    // A journey opened during the run is played by the next one, at once.
    if (this.journeys.playsNext()) {
      this.startRun();
      return;
    }
    this.showEnd('The run has ended.');
  }

  showEnd(text) {
    this.stage.classList.add('ended');
    this.endedText.textContent = text;
    this.endedElement.hidden = false;
    // What the program wrote on its standard output (a report) stays readable after the run.
    const output = this.output.replace(/\r/g, '').trim();
    this.outputElement.textContent = output;
    this.outputElement.hidden = output === '';
    this.doc.getElementById('again').focus();
  }
}

// Brings the page under its service worker (which may load it once more first), loads the program
// the page can run and starts its first run; resolves to the Page (whose run has ended with the
// reason when the program could not be loaded).
export async function startPage(doc) {
  const global = doc.defaultView;
  const oneThreadWhy = await comeUnderServiceWorker(doc);
  const workers = canUseThreads(global) ? Math.max(1, Math.min(global.navigator.hardwareConcurrency || 1, kMaxWorkers)) : 0;
  // Until the program says how many draw, the most it may use.
  doc.getElementById('threads').textContent = workers > 0
    ? `drawn on up to ${workers} threads`
    : `drawn on one thread: ${oneThreadWhy || 'the page is not cross-origin isolated'}`;
  const page = new Page(doc, workers);
  return new Promise((resolve) => {
    // The program is Emscripten's script, which defines createVelmyr; it is no module.
    const script = doc.createElement('script');
    script.src = programScript(global, workers > 0);
    script.onload = () => {
      page.startRun();
      resolve(page);
    };
    script.onerror = () => {
      page.couldNotRun('its program ' + script.src + ' did not load');
      resolve(page);
    };
    doc.body.appendChild(script);
  });
}
