// The page's journeys: "Record" starts and stops recording the run's commands, "Save journey" and
// "Save as GIF" download the journey and its animation, and "Play a journey" opens a journey file
// and plays it. The program reads and writes journeys (Module.velmyrPage.journeys); this module
// keeps the text, the buttons and the downloads.
//
// The program calls these, and only these:
//   atStart()         the journey text this run starts with (to play, or to make a GIF of), or null
//   exports()         whether this run makes a GIF
//   frame(index, palette)  one screen of the GIF: 64,000 palette indices, 768 colour bytes
//   record(text)      the recorded journey's next lines
//   takeRequest()     what the user asked since the last rest: 0 none, 1 start recording, 2 stop it,
//                     3 play the journey of toPlay()
//   toPlay()          the text of the journey file to play
//   accepted()        that journey is good: the page plays it in a new run once this one has ended
//   recordingEnded()  the run stopped recording by itself, at a jump to another place
//   showLine(line)    one line about journeys (a refusal), or '' to clear it
import {kPressSlots} from './velmyr-bridge.js';

const kRequest = Object.freeze({none: 0, startRecording: 1, stopRecording: 2, play: 3});
const kDelayMs = 250;

function download(doc, name, bytes, type) {
  const link = doc.createElement('a');
  link.download = name;
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The bridge of a run that makes a GIF: no canvas and no presses; each screen goes to the encoder.
class GifRunBridge {
  constructor(text, onFrame, onLine, onEnded) {
    this.journeys = {
      atStart: () => text,
      exports: () => true,
      frame: onFrame,
      record: () => {},
      takeRequest: () => kRequest.none,
      toPlay: () => '',
      accepted: () => {},
      recordingEnded: () => {},
      showLine: onLine,
    };
    this.places = {addressPlace: () => '', showPlace: () => {}, pictureSize: () => -1, takePicture: () => null,
                   nextAddress: () => null, takeAddress: () => null, showNotice: () => {}, hasWaiting: () => false};
    this.onEnded = onEnded;
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = () => this.resume();
  }
  pressSlot(name) { return Object.hasOwn(kPressSlots, name) ? kPressSlots[name] : -1; }
  takeEvent() { return 0; }
  rest() { return Promise.resolve(); }
  yieldToBrowser() {
    return new Promise((resolve) => {
      this.resume = resolve;
      this.channel.port2.postMessage(0);
    });
  }
  showFrame() {}
  showConsole() {}
  writeOutput() {}
  writeDiagnostic() {}
  showThreads() {}
  showView() {}
  runEnded(code) { this.onEnded(code); }
}

export class PageJourneys {
  // `page` starts runs: page.startRun(), page.running(), page.wakeProgram(), page.createProgram(options).
  constructor(doc, page) {
    this.doc = doc;
    this.page = page;
    this.text = '';         // the page's journey: the one recorded last, or the one played last
    this.recording = false;
    this.requests = [];     // for the program, in order
    this.toPlayText = '';   // a journey file waiting for the program's reading
    this.nextRun = null;    // the journey the next run starts with
    this.runText = null;    // the journey the present run started with
    this.saves = 0;         // journeys saved in this visit of the page
    this.recordButton = doc.getElementById('record');
    this.saveButton = doc.getElementById('save-journey');
    this.gifButton = doc.getElementById('save-gif');
    this.fileInput = doc.getElementById('journey-file');
    this.notice = doc.getElementById('journey-notice');
    this.recordButton.addEventListener('click', () => this.toggleRecording());
    this.saveButton.addEventListener('click', () => this.saveJourney());
    this.gifButton.addEventListener('click', () => this.saveGif());
    const playButton = doc.getElementById('play-journey');
    playButton.addEventListener('click', () => this.fileInput.click());
    // A button clicked leaves the keyboard with the screen; one reached with Tab keeps it.
    for (const button of [this.recordButton, this.saveButton, this.gifButton, playButton])
      button.addEventListener('mousedown', (event) => event.preventDefault());
    this.fileInput.addEventListener('change', () => {
      if (this.fileInput.files.length) this.openFile(this.fileInput.files[0]);
      this.fileInput.value = '';
    });
    this.showButtons();
  }

  // Program side.
  atStart() { return this.runText; }
  exports() { return false; }
  frame() {}
  record(text) { if (this.recording) this.text += text; }
  takeRequest() { return this.requests.length ? this.requests.shift() : kRequest.none; }
  hasRequest() { return this.requests.length > 0; }
  toPlay() { return this.toPlayText; }
  accepted() {
    this.nextRun = this.toPlayText;
    this.text = this.toPlayText;
    this.showButtons();
  }
  showLine(line) { this.notice.textContent = line; }
  recordingEnded() {
    this.recording = false;
    this.showButtons();
    this.showLine('The recording ends here: a journey cannot hold a jump to another place');
  }

  // Page side: a run has ended; true when the page starts the next one at once, for a journey.
  playsNext() { return this.nextRun !== null; }

  // A run begins: a recording does not outlive its run.
  runBegins() {
    this.runText = this.nextRun;
    this.nextRun = null;
    this.recording = false;
    this.requests = [];
    this.showButtons();
  }

  ask(request) {
    this.requests.push(request);
    this.page.wakeProgram();
  }

  toggleRecording() {
    if (!this.page.running()) return;
    this.recording = !this.recording;
    if (this.recording) this.text = '';
    this.ask(this.recording ? kRequest.startRecording : kRequest.stopRecording);
    this.showLine('');
    this.showButtons();
  }

  openFile(file) {
    file.text().then((text) => {
      this.toPlayText = text;
      if (this.page.running()) {
        this.ask(kRequest.play);
      } else {
        this.nextRun = text;
        this.text = text;
        this.page.startRun();
      }
    }, () => this.showLine(file.name + ': it cannot be read'));
  }

  // Whether there is a journey to save; the line says so when there is none. The buttons stay
  // enabled, so that the keyboard reaches them and a press says why nothing happens.
  haveJourney() {
    if (this.text === '') this.showLine('There is no journey yet: Record one, or Play a journey file');
    return this.text !== '';
  }

  saveJourney() {
    if (!this.haveJourney()) return;
    this.saves += 1;
    const name = 'velmyr-journey-' + String(this.saves).padStart(4, '0') + '.txt';
    download(this.doc, name, this.text, 'text/plain');
    this.showLine('Saved ' + name);
  }

  // Makes the journey's GIF in a run of its own, without the canvas, while this one goes on; the
  // frames are encoded on a worker as they come.
  saveGif() {
    if (this.making || !this.haveJourney()) return;
    this.making = true;
    this.showButtons();
    const text = this.text;
    const frames = text.split('\n').filter((line) => line !== '').length - 1;
    const worker = new Worker('velmyr-gif-worker.js', {type: 'module'});
    worker.postMessage({start: true, delayMs: kDelayMs});
    let made = 0;
    let refused = false;
    // The GIF run's render workers end with it.
    let program = null, ended = false;
    const endThreads = () => {
      if (program && program.PThread) setTimeout(() => program.PThread.terminateAllThreads(), 0);
    };
    const done = (line) => {
      this.making = false;
      worker.terminate();
      this.showButtons();
      this.showLine(line);
    };
    const bridge = new GifRunBridge(text, (index, palette) => {
      made += 1;
      worker.postMessage({index, palette}, [index.buffer, palette.buffer]);
      this.showLine(`Making the GIF: frame ${made} of ${frames}`);
    }, (line) => {
      refused = refused || line !== '';
      if (line !== '') this.showLine(line);
    }, (code) => {
      ended = true;
      endThreads();
      if (refused || code !== 0 || made !== frames) {
        this.making = false;
        worker.terminate();
        this.showButtons();
        return;
      }
      worker.onmessage = (event) => {
        this.saves += 1;
        const name = 'velmyr-journey-' + String(this.saves).padStart(4, '0') + '.gif';
        download(this.doc, name, event.data.bytes, 'image/gif');
        done('Saved ' + name);
      };
      worker.postMessage({finish: true});
    });
    this.page.createProgram(bridge).then((module) => {
      program = module;
      if (ended) endThreads();
    }, (error) => done('The GIF was not made: ' + String(error)));
  }

  showButtons() {
    this.recordButton.textContent = this.recording ? 'Stop recording' : 'Record';
    this.recordButton.setAttribute('aria-pressed', String(this.recording));
    this.gifButton.setAttribute('aria-busy', String(Boolean(this.making)));
  }
}
