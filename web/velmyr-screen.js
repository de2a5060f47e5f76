// The screen on the page: the canvas that shows the program's frames, the console text over it, and
// the screen saved as a PNG through the browser's download.
const kWidth = 320, kHeight = 200;

export class PageScreen {
  constructor(doc) {
    this.doc = doc;
    this.canvas = doc.getElementById('screen');
    this.context = this.canvas.getContext('2d', {alpha: false});
    this.consoleElement = doc.getElementById('console');
    this.savedElement = doc.getElementById('saved');
    this.saves = 0;  // pictures saved in this visit of the page
  }

  // The screen of a run about to start: black, with no console text.
  clear() {
    this.consoleElement.textContent = '';
    this.context.fillStyle = '#000';
    this.context.fillRect(0, 0, kWidth, kHeight);
  }

  showFrame(rgba) {
    // An ImageData cannot hold shared memory, so the threaded program's frame is copied first.
    const pixels = rgba.buffer instanceof ArrayBuffer ? rgba : new Uint8ClampedArray(rgba);
    this.context.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
  }

  showConsole(text) { this.consoleElement.textContent = text; }

  // Saves the canvas as velmyr-NNNN.png, its PNG passed through `finish(bytes)` (which adds the
  // place's text chunks).
  save(finish) {
    this.saves += 1;
    const name = 'velmyr-' + String(this.saves).padStart(4, '0') + '.png';
    this.canvas.toBlob(async (blob) => {
      const png = finish(new Uint8Array(await blob.arrayBuffer()));
      const link = this.doc.createElement('a');
      link.download = name;
      link.href = URL.createObjectURL(new Blob([png], {type: 'image/png'}));
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      this.savedElement.textContent = 'Saved ' + name;
    }, 'image/png');
  }
}
