'use strict';
// The page around the explorer: it keeps the key events that the program's display reads, shows the
// frames and console text the display presents, saves the screen, and starts a run again after one
// has ended. The program (velmyr.js, velmyr.wasm) reaches this object as Module.velmyrPage.
const VelmyrPage = (() => {
  const kWidth = 320, kHeight = 200;

  class Page {
    constructor(doc) {
      this.doc = doc;
      this.canvas = doc.getElementById('screen');
      this.context = this.canvas.getContext('2d', {alpha: false});
      this.consoleElement = doc.getElementById('console');
      this.stage = doc.getElementById('stage');
      this.endedElement = doc.getElementById('ended');
      this.endedText = doc.getElementById('ended-text');
      this.savedElement = doc.getElementById('saved');
      this.outputElement = doc.getElementById('output');
      this.keys = new VelmyrKeys.ModifierTracker();
      this.events = [];        // presses waiting for the display (VelmyrKeys.pressOf)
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
      doc.getElementById('again').addEventListener('click', () => this.startRun());
    }

    onKey(event) {
      this.keys.note(event);
      if (!this.running || event.type !== 'keydown' || event.isComposing) return;
      if (VelmyrKeys.keepFromBrowser(event)) event.preventDefault();
      this.events.push(VelmyrKeys.pressOf(event, this.keys));
      this.wakeDisplay();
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
      if (this.events.length) return Promise.resolve();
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
      this.context.putImageData(new ImageData(rgba, kWidth, kHeight), 0, 0);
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
      this.canvas.toBlob((blob) => {
        const link = this.doc.createElement('a');
        link.download = name;
        link.href = URL.createObjectURL(blob);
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
      createVelmyr({velmyrPage: this}).catch((error) => this.runEnded(null, String(error)));
    }

    // The program's run is over (its entry returned, or it could not start).
    runEnded(exitCode, why) {
      this.running = false;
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
    start(doc) {
      page = new Page(doc);
      page.startRun();
      return page;
    },
    get page() { return page; },
  };
})();
