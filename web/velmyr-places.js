// The page's places: the view's place, which the page's history (velmyr-history.js) keeps in the
// address; the places the address and the kept places go to during a run; a saved picture opened with
// the file picker or dropped on the page, which goes to its place; "Copy link", which puts the
// address on the clipboard; the saved PNG, which carries the place in its text chunks; and the line,
// over the screen, that says why a place cannot be opened, until the next good place is shown.
//
// The program reads and writes every place (the same reader and writer as the desktop's); this file
// only carries texts and bytes. It reaches a PagePlaces as Module.velmyrPage.places (velmyr-bridge.js)
// and calls:
//   addressPlace()       the address's fragment, decoded ('' when there is none)
//   showPlace(text, chunks, entry)  the view's place, its PNG text chunks (a Uint8Array), and what
//                        the change did to the explorer's history: 'first', 'added', 'replaced' or
//                        'moved' (screen::PlaceEntry)
//   nextAddress()        the place the page asks the run to go to, {text, fromHistory, what}, or null
//   takeAddress()        that place, taken
//   pictureSize(limit)   the byte count of the picture waiting to be opened (cut at limit), or -1
//   takePicture()        that picture, {name, bytes}
//   showNotice(line, addressRefused)  the one line saying why a place cannot be opened ('' clears
//                        it); addressRefused: the address's own place was refused
//   waitingPaste()       the text pasted on the page that waits for the program, or null
//   takePaste()          that text
// PagePlaces dispatches 'place' (detail: {text, entry, keepAddress}) for every place shown.

// The most of an address's text handed to the program: far more than any place, enough to quote.
const kAddressMostCharacters = 4096;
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

// The place in the fragment of `location`, decoded ('' when there is none).
export function fragmentPlace(location) {
  const fragment = location.hash.replace(/^#/, '');
  try {
    return decodeURIComponent(fragment);
  } catch (error) {
    return fragment;  // not an escaped text: the program says what is wrong with it
  }
}

// `onPicture()` is called when a picture the user opened, or a text pasted, waits for the program.
export class PagePlaces extends EventTarget {
  constructor(doc, onPicture) {
    super();
    this.doc = doc;
    this.onPicture = onPicture;
    this.window = doc.defaultView;
    this.place = '';
    this.chunks = new Uint8Array(0);
    this.addressRefused = false;  // the address holds a place the program refused
    this.pictures = [];  // {name, bytes} waiting for the program
    this.addresses = [];  // {text, fromHistory, what} waiting for the program
    this.pastes = [];    // texts pasted on the page, waiting for the program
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
    // A text pasted on the page (Ctrl+V, or the browser's Paste) goes to its place, in any form the
    // program's place reader takes; a paste into a text field is the field's.
    doc.addEventListener('paste', (event) => {
      const target = event.target;
      if (target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName || ''))) return;
      event.preventDefault();
      this.pastes.push(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
      this.onPicture();
    });
    doc.addEventListener('dragover', (event) => event.preventDefault());
    doc.addEventListener('drop', (event) => {
      event.preventDefault();
      if (event.dataTransfer && event.dataTransfer.files.length) this.openFile(event.dataTransfer.files[0]);
    });
  }

  addressPlace() { return fragmentPlace(this.window.location); }

  showPlace(text, chunks, entry) {
    this.place = text;
    this.chunks = chunks;
    // A good place is shown: the line about the last refusal goes, except at the start of a run
    // whose address was refused, which starts at the start view and says why.
    const keepAddress = entry === 'first' && this.addressRefused;
    if (!keepAddress) this.showNotice('');
    this.addressRefused = false;
    this.dispatchEvent(new CustomEvent('place', {detail: {text, entry, keepAddress}}));
  }

  // The address with the place last shown, the one "Copy link" copies.
  link() {
    const url = new URL(this.window.location.href);
    url.hash = this.place;
    return url.href;
  }

  // A place for the run to go to: `what` names it in a refusal ("The place in the address").
  queueAddress(text, fromHistory, what) {
    this.addresses.push({text: String(text).slice(0, kAddressMostCharacters), fromHistory, what});
  }
  nextAddress() { return this.addresses.length ? this.addresses[0] : null; }
  takeAddress() { return this.addresses.shift(); }
  // Nothing waits for a run that has not begun: it starts at the address.
  forgetAddresses() { this.addresses = []; }

  hasWaiting() { return this.pictures.length > 0 || this.addresses.length > 0 || this.pastes.length > 0; }
  pictureSize(limit) { return this.pictures.length ? Math.min(this.pictures[0].bytes.length, limit) : -1; }
  takePicture() { return this.pictures.shift(); }
  waitingPaste() { return this.pastes.length ? this.pastes[0] : null; }
  takePaste() { return this.pastes.shift(); }

  showNotice(line, addressRefused = false) {
    this.notice.textContent = line;
    this.notice.hidden = line === '';
    if (addressRefused) this.addressRefused = true;
  }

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
