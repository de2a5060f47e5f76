// The page's places: its address (the fragment) always holds the view's place, replaced in the
// browser's history rather than added to it; an address with a place starts the run there; a saved
// picture opened with the file picker or dropped on the page goes to its place; "Copy link" puts the
// address on the clipboard; the saved PNG carries the place in its text chunks.
//
// The program reads and writes every place (the same reader and writer as the desktop's); this file
// only carries texts and bytes. It reaches a PagePlaces as Module.velmyrPage.places (velmyr-bridge.js)
// and calls:
//   addressPlace()       the address's fragment, decoded ('' when there is none)
//   showPlace(text, chunks)  the view's place and its PNG text chunks (a Uint8Array)
//   pictureSize(limit)   the byte count of the picture waiting to be opened (cut at limit), or -1
//   takePicture()        that picture, {name, bytes}
//   showNotice(line)     the one line saying why a place cannot be opened ('' clears it)

// The address is replaced at most this often (a held pan key changes the place thirty times a
// second, and the browser throttles a page that replaces its address much more than ten times a
// second); the last place always reaches it.
const kAddressIntervalMs = 100;
// The length of a PNG's signature and header chunk, after which the text chunks go.
const kHeaderEnd = 8 + 8 + 13 + 4;
const kSignature = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A];

// `png` (bytes) with `chunks` after its header chunk; `png` as it is when it does not begin with one.
export function withChunks(png, chunks) {
  const isPng = png.length > kHeaderEnd && kSignature.every((b, i) => png[i] === b) &&
    String.fromCharCode(png[12], png[13], png[14], png[15]) === 'IHDR' && png[11] === 13;
  if (!isPng || chunks.length === 0) return png;
  const out = new Uint8Array(png.length + chunks.length);
  out.set(png.subarray(0, kHeaderEnd), 0);
  out.set(chunks, kHeaderEnd);
  out.set(png.subarray(kHeaderEnd), kHeaderEnd + chunks.length);
  return out;
}

// `onPicture()` is called when a picture the user opened waits for the program.
export class PagePlaces {
  constructor(doc, onPicture) {
    this.doc = doc;
    this.onPicture = onPicture;
    this.window = doc.defaultView;
    this.place = '';
    this.chunks = new Uint8Array(0);
    this.addressTimer = null;
    this.lastAddressMs = -Infinity;
    this.pictures = [];  // {name, bytes} waiting for the program
    this.notice = doc.getElementById('place-notice');
    this.copied = doc.getElementById('copied');
    const picker = doc.getElementById('picture-file');
    const open = doc.getElementById('open-picture');
    const copy = doc.getElementById('copy-link');
    // A button clicked leaves the keyboard with the screen; one reached with Tab keeps it.
    for (const button of [open, copy]) button.addEventListener('mousedown', (event) => event.preventDefault());
    open.addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => {
      if (picker.files.length) this.openFile(picker.files[0]);
      picker.value = '';
    });
    copy.addEventListener('click', () => this.copyLink());
    doc.addEventListener('dragover', (event) => event.preventDefault());
    doc.addEventListener('drop', (event) => {
      event.preventDefault();
      if (event.dataTransfer && event.dataTransfer.files.length) this.openFile(event.dataTransfer.files[0]);
    });
  }

  addressPlace() {
    const fragment = this.window.location.hash.replace(/^#/, '');
    try {
      return decodeURIComponent(fragment);
    } catch (error) {
      return fragment;  // not an escaped text: the program says what is wrong with it
    }
  }

  showPlace(text, chunks) {
    this.place = text;
    this.chunks = chunks;
    if (this.addressTimer !== null) return;
    const wait = this.lastAddressMs + kAddressIntervalMs - performance.now();
    if (wait <= 0) {
      this.writeAddress();
    } else {
      this.addressTimer = setTimeout(() => {
        this.addressTimer = null;
        this.writeAddress();
      }, wait);
    }
  }

  // The address with the place last shown, the one "Copy link" copies.
  link() {
    const url = new URL(this.window.location.href);
    url.hash = this.place;
    return url.href;
  }

  // No history entry: the browser's Back leaves the page, as before.
  writeAddress() {
    this.lastAddressMs = performance.now();
    this.window.history.replaceState(this.window.history.state, '', this.link());
  }

  // The address without a place, for a run that starts as usual.
  forgetPlace() {
    clearTimeout(this.addressTimer);
    this.addressTimer = null;
    this.place = '';
    const url = new URL(this.window.location.href);
    url.hash = '';
    this.window.history.replaceState(this.window.history.state, '', url.href.replace(/#$/, ''));
  }

  hasPicture() { return this.pictures.length > 0; }
  pictureSize(limit) { return this.pictures.length ? Math.min(this.pictures[0].bytes.length, limit) : -1; }
  takePicture() { return this.pictures.shift(); }

  showNotice(line) { this.notice.textContent = line; }

  // A saved PNG, with the place's chunks when there is a place.
  savedPicture(png) { return withChunks(png, this.chunks); }

  async openFile(file) {
    // Only the first bytes a saved picture can have are read; the program refuses a larger file.
    const kMostBytes = 4 * 1024 * 1024 + 1;
    const bytes = new Uint8Array(await file.slice(0, kMostBytes).arrayBuffer());
    this.pictures.push({name: file.name, bytes});
    this.onPicture();
  }

  async copyLink() {
    const link = this.link();
    try {
      await this.window.navigator.clipboard.writeText(link);
      this.copied.textContent = 'Link copied';
    } catch (error) {
      this.copied.textContent = 'The browser did not let the page copy; the address bar holds the link';
    }
  }
}
