// The panel in words, for whoever does not see the screen: a polite live region that says the
// zoom, the centre and the limit once a command has settled (the program rests again), and whether
// its picture was drawn whole; it says that a picture is being drawn when the drawing lasts; and the
// canvas's label names the view. It follows the program through its bridge's events alone.

// How long a drawing goes on before the region says that it is being drawn.
const kDrawingNoticeMs = 500;

// The view in words: 'zoom 200 %, centre X 0, Y -0.5, iteration limit 15'. Numbers are the
// shortest decimals that read back as the view's own values.
export function viewInWords(view) {
  return `zoom ${view.zoom} %, centre X ${view.re}, Y ${view.im}, iteration limit ${view.limit}`;
}

// What the region says once a command has settled.
export function settledInWords(view, stopped) {
  const words = viewInWords(view);
  return words[0].toUpperCase() + words.slice(1) + (stopped
    ? '. The drawing was stopped; the rest of the picture is from before.'
    : '. The picture is drawn.');
}

export class ViewStatus {
  constructor(doc, bridge) {
    this.region = doc.getElementById('view-status');
    this.canvas = doc.getElementById('screen');
    this.view = null;
    this.unsettled = false;  // a command changed the view, and the program has not rested since
    this.drawing = false;    // the program handed the browser a turn in that command's work
    this.stopped = false;    // a press came during that drawing: it stopped the drawing
    this.drawingTimer = null;
    bridge.addEventListener('begin', () => this.begin());
    bridge.addEventListener('view', (event) => this.viewChanged(event.detail));
    bridge.addEventListener('yield', () => this.yielded());
    bridge.addEventListener('take', () => { if (this.drawing) this.stopped = true; });
    bridge.addEventListener('rest', () => this.settled());
    bridge.addEventListener('ended', () => this.say('The run has ended.'));
  }

  begin() {
    this.view = null;
    this.unsettled = this.drawing = this.stopped = false;
    this.canvas.setAttribute('aria-label', 'Velmyr screen');
    this.say('');
  }

  viewChanged(view) {
    this.view = view;
    this.unsettled = true;
    this.drawing = this.stopped = false;
    this.canvas.setAttribute('aria-label', `Velmyr screen: the Mandelbrot set at ${viewInWords(view)}`);
  }

  yielded() {
    if (!this.unsettled || this.drawing) return;
    this.drawing = true;
    this.canvas.setAttribute('aria-busy', 'true');
    const view = this.view;
    this.drawingTimer = setTimeout(() => {
      this.drawingTimer = null;
      if (this.drawing && this.view === view) this.say(`Drawing the picture at ${viewInWords(view)}.`);
    }, kDrawingNoticeMs);
  }

  settled() {
    if (!this.unsettled) return;
    this.unsettled = false;
    clearTimeout(this.drawingTimer);
    this.drawingTimer = null;
    this.canvas.removeAttribute('aria-busy');
    this.say(settledInWords(this.view, this.stopped));
    this.drawing = this.stopped = false;
  }

  say(text) { this.region.textContent = text; }
}
