// Kept places: the "Keep" button stores the view's place with a small thumbnail of its picture in the
// browser's storage (localStorage), and a row of kept places shows them, each a button that goes
// there and one that removes it; they survive a reload. Storage that is full, disabled, or holds
// something that is no list of kept places is said in one line, and the page goes on without it.

const kStoreKey = 'velmyr-kept-places';
// The thumbnail's side in pixels, of the picture's 200 x 200.
const kThumbnailPixels = 40;
// The most places kept; keeping one more lets the oldest go.
export const kMostKept = 24;
// The longest place text kept: the program's longest held place.
const kMostPlaceCharacters = 2000;
const kThumbnailStart = 'data:image/png;base64,';

export const kKeptTexts = Object.freeze({
  disabled: 'The browser lets this page keep no places: its storage is switched off',
  full: 'The browser\'s storage for this page is full: the place was not kept',
  corrupt: 'The browser\'s storage holds kept places that cannot be read; keeping a place starts a new list',
});

// The kept places in a stored text: a list of {place, thumbnail}, or null when it is none.
export function keptPlacesOf(text) {
  let list;
  try {
    list = JSON.parse(text);
  } catch (error) {
    return null;
  }
  if (!Array.isArray(list) || list.length > kMostKept) return null;
  const good = list.every((k) => k !== null && typeof k === 'object' && typeof k.place === 'string' &&
    k.place !== '' && k.place.length <= kMostPlaceCharacters && typeof k.thumbnail === 'string' &&
    k.thumbnail.startsWith(kThumbnailStart));
  return good ? list.map((k) => ({place: k.place, thumbnail: k.thumbnail})) : null;
}

export class KeptPlaces {
  // `currentPlace()` is the view's place ('' before the first); `go(place)` takes the explorer there.
  constructor(doc, canvas, currentPlace, go) {
    this.doc = doc;
    this.window = doc.defaultView;
    this.canvas = canvas;
    this.currentPlace = currentPlace;
    this.go = go;
    this.row = doc.getElementById('kept');
    this.notice = doc.getElementById('kept-notice');
    const keep = doc.getElementById('keep');
    // A button clicked leaves the keyboard with the screen; one reached with Tab keeps it.
    keep.addEventListener('mousedown', (event) => event.preventDefault());
    keep.addEventListener('click', () => this.keep());
    this.places = this.load();
    this.render();
  }

  // The page's storage, or null when the browser gives none (switched off, or a sandbox).
  storage() {
    try {
      const storage = this.window.localStorage;
      return storage || null;
    } catch (error) {
      return null;
    }
  }

  load() {
    const storage = this.storage();
    if (!storage) {
      this.say(kKeptTexts.disabled);
      return [];
    }
    let text = null;
    try {
      text = storage.getItem(kStoreKey);
    } catch (error) {
      this.say(kKeptTexts.disabled);
      return [];
    }
    if (text === null) return [];
    const list = keptPlacesOf(text);
    if (list === null) {
      this.say(kKeptTexts.corrupt);
      return [];
    }
    return list;
  }

  // Stores `list`; true when the storage took it.
  store(list) {
    const storage = this.storage();
    if (!storage) {
      this.say(kKeptTexts.disabled);
      return false;
    }
    try {
      storage.setItem(kStoreKey, JSON.stringify(list));
      return true;
    } catch (error) {
      this.say(error && error.name === 'QuotaExceededError' ? kKeptTexts.full : kKeptTexts.disabled);
      return false;
    }
  }

  // The picture (the screen's left 200 x 200) shrunk smoothly to a thumbnail, as a PNG data address.
  thumbnail() {
    const small = this.doc.createElement('canvas');
    small.width = kThumbnailPixels;
    small.height = kThumbnailPixels;
    const context = small.getContext('2d');
    context.imageSmoothingQuality = 'high';
    context.drawImage(this.canvas, 0, 0, 200, 200, 0, 0, kThumbnailPixels, kThumbnailPixels);
    return small.toDataURL('image/png');
  }

  keep() {
    const place = this.currentPlace();
    if (place === '') return;
    // The same place kept again moves to the front with the picture it has now.
    const list = [{place, thumbnail: this.thumbnail()}, ...this.places.filter((k) => k.place !== place)]
      .slice(0, kMostKept);
    if (!this.store(list)) return;
    this.places = list;
    this.say('');
    this.render();
  }

  remove(place) {
    const list = this.places.filter((k) => k.place !== place);
    if (!this.store(list)) return;
    this.places = list;
    this.say('');
    this.render();
  }

  say(line) {
    this.notice.textContent = line;
    this.notice.hidden = line === '';
  }

  render() {
    this.row.replaceChildren(...this.places.map((kept, i) => {
      const item = this.doc.createElement('span');
      item.className = 'kept-place';
      const go = this.doc.createElement('button');
      go.type = 'button';
      go.className = 'kept-go';
      go.title = kept.place;
      go.setAttribute('aria-label', `Go to kept place ${i + 1}`);
      const image = this.doc.createElement('img');
      image.src = kept.thumbnail;
      image.alt = '';
      image.width = kThumbnailPixels;
      image.height = kThumbnailPixels;
      go.append(image);
      const remove = this.doc.createElement('button');
      remove.type = 'button';
      remove.className = 'kept-remove';
      remove.textContent = '×';
      remove.setAttribute('aria-label', `Remove kept place ${i + 1}`);
      for (const button of [go, remove]) button.addEventListener('mousedown', (event) => event.preventDefault());
      go.addEventListener('click', () => this.go(kept.place));
      remove.addEventListener('click', () => this.remove(kept.place));
      item.append(go, remove);
      return item;
    }));
    this.row.hidden = this.places.length === 0;
  }
}
