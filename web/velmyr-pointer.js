// The pointer on the page, as the explorer's keys: a click or a tap on the picture brings the pixel
// under it to the centre; the wheel, a pinch's doubling or a double tap zooms in or out keeping the
// pixel under it where it is; the left button held or one finger drags the picture by whole screen
// pixels. Everything is queued for the program's display with the keys, in the order it comes, so a
// command stops a drawing and is dropped exactly as a key is.

const kWidth = 320, kHeight = 200;

// The screen pixel under client point (clientX, clientY) of the canvas shown in `box` (its bounding
// rectangle), whatever the scale; outside 0..319, 0..199 beyond the canvas's edges.
export function screenPixelAt(box, clientX, clientY) {
  return {
    x: Math.floor(((clientX - box.left) * kWidth) / box.width),
    y: Math.floor(((clientY - box.top) * kHeight) / box.height),
  };
}

// A wheel's turns as notches: an event of at least half a notch (a mouse wheel's click, whatever its
// unit) is that many notches, at least one; a touchpad's small steps add up to a notch each.
const kNotchPixels = 100;
const kPixelsPerUnit = [1, 40, 800];  // WheelEvent.deltaMode: pixels, lines, pages
export class WheelNotches {
  constructor() { this.pending = 0; }
  // The notches of one wheel event: positive away from the user (the page scrolling up).
  take(event) {
    const pixels = -event.deltaY * (kPixelsPerUnit[event.deltaMode] || 1);
    if (pixels === 0) return 0;
    if (Math.abs(pixels) >= kNotchPixels / 2) {
      this.pending = 0;
      return Math.sign(pixels) * Math.max(1, Math.round(Math.abs(pixels) / kNotchPixels));
    }
    if (Math.sign(pixels) !== Math.sign(this.pending)) this.pending = 0;
    this.pending += pixels;
    if (Math.abs(this.pending) < kNotchPixels) return 0;
    const notch = Math.sign(this.pending);
    this.pending -= notch * kNotchPixels;
    return notch;
  }
}

const onPicture = (pixel) => pixel.x >= 0 && pixel.x < 200 && pixel.y >= 0 && pixel.y < 200;

// A second tap this soon and this near (in CSS pixels) after a first one makes a double tap.
const kDoubleTapMs = 300;
const kDoubleTapDistance = 24;

// The gestures of the pointers (a mouse, a pen, fingers) on the screen, from their events to the
// explorer's commands through queue(command). `pixelAt(clientX, clientY)` is the screen pixel under a
// client point; `later(f, ms)` calls f after ms and returns what cancels it.
export class PointerGestures {
  constructor(queue, pixelAt, later) {
    this.queue = queue;
    this.pixelAt = pixelAt;
    this.later = later;
    this.down = new Map();  // pointerId: its client point now
    this.gesture = null;
    this.tap = null;        // a tap that may be the first of a double tap, not carried out yet
  }

  // One pointer down: the first starts a drag (or a click, if it never crosses a pixel), a second
  // finger turns the gesture into a pinch, and a third ends what the gesture does.
  pointerDown(event) {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    this.down.set(event.pointerId, {x: event.clientX, y: event.clientY});
    if (this.down.size === 1) {
      const pixel = this.pixelAt(event.clientX, event.clientY);
      this.gesture = {kind: 'drag', pressed: pixel, followed: pixel, dragged: false, onPicture: onPicture(pixel),
                      touch: event.pointerType === 'touch', at: {x: event.clientX, y: event.clientY}};
    } else if (this.down.size === 2) {
      this.gesture = {kind: 'pinch', reference: this.spread()};
    } else {
      this.gesture = {kind: 'none'};
    }
  }

  pointerMove(event) {
    if (!this.down.has(event.pointerId)) return;
    this.down.set(event.pointerId, {x: event.clientX, y: event.clientY});
    const g = this.gesture;
    if (g.kind === 'drag' && g.onPicture) {
      const pixel = this.pixelAt(event.clientX, event.clientY);
      const x = pixel.x - g.followed.x, y = pixel.y - g.followed.y;
      if (x === 0 && y === 0) return;
      g.followed = pixel;
      g.dragged = true;
      // A tap still waiting for a second one comes first, as it came first.
      this.flushTap();
      this.queue({pointer: true, action: 'drag', x, y});
    } else if (g.kind === 'pinch' && g.reference > 0) {
      // One zoom per doubling or halving of the fingers' distance, about the point between them.
      const spread = this.spread();
      if (spread >= 2 * g.reference || spread <= g.reference / 2) this.flushTap();
      while (spread >= 2 * g.reference) {
        g.reference *= 2;
        this.queue({pointer: true, action: 'zoomIn', ...this.between()});
      }
      while (spread <= g.reference / 2) {
        g.reference /= 2;
        this.queue({pointer: true, action: 'zoomOut', ...this.between()});
      }
    }
  }

  pointerUp(event) {
    if (!this.down.has(event.pointerId)) return;
    this.pointerMove(event);
    this.down.delete(event.pointerId);
    const g = this.gesture;
    if (this.down.size > 0) {
      // The fingers left after a pinch do nothing more until all are lifted.
      if (g.kind === 'pinch') this.gesture = {kind: 'none'};
      return;
    }
    this.gesture = null;
    if (g.kind !== 'drag' || g.dragged) return;
    // Off the picture a press does nothing but stop a drawing, as any press does.
    if (!g.touch || !g.onPicture) {
      this.flushTap();
      this.queue({pointer: true, x: g.pressed.x, y: g.pressed.y});
      return;
    }
    // A tap waits for a second one: together they zoom in at the first, alone it centres its pixel.
    const first = this.tap;
    if (first && Math.hypot(g.at.x - first.at.x, g.at.y - first.at.y) <= kDoubleTapDistance) {
      first.cancel();
      this.tap = null;
      this.queue({pointer: true, action: 'zoomIn', x: first.pixel.x, y: first.pixel.y});
      return;
    }
    this.flushTap();
    const tap = {pixel: g.pressed, at: g.at, cancel: null};
    tap.cancel = this.later(() => {
      if (this.tap === tap) this.flushTap();
    }, kDoubleTapMs);
    this.tap = tap;
  }

  pointerCancel(event) {
    this.down.delete(event.pointerId);
    if (this.down.size === 0) this.gesture = null;
    else this.gesture = {kind: 'none'};
  }

  // The waiting tap, carried out now.
  flushTap() {
    const tap = this.tap;
    if (!tap) return;
    this.tap = null;
    tap.cancel();
    this.queue({pointer: true, x: tap.pixel.x, y: tap.pixel.y});
  }

  spread() {
    const [a, b] = [...this.down.values()];
    return Math.hypot(a.x - b.x, a.y - b.y);
  }

  between() {
    const [a, b] = [...this.down.values()];
    return this.pixelAt((a.x + b.x) / 2, (a.y + b.y) / 2);
  }
}

// Sends the pointer's input on the screen (`canvas`) to queue(command).
export function attachPointer(canvas, queue) {
  const pixelAt = (clientX, clientY) => screenPixelAt(canvas.getBoundingClientRect(), clientX, clientY);
  const gestures = new PointerGestures(queue, pixelAt, (f, ms) => {
    const timer = setTimeout(f, ms);
    return () => clearTimeout(timer);
  });
  canvas.addEventListener('pointerdown', (event) => {
    // The pointer's later moves and its release come here even beyond the canvas.
    if (event.pointerType !== 'mouse' || event.button === 0) canvas.setPointerCapture?.(event.pointerId);
    gestures.pointerDown(event);
  });
  canvas.addEventListener('pointermove', (event) => gestures.pointerMove(event));
  canvas.addEventListener('pointerup', (event) => gestures.pointerUp(event));
  canvas.addEventListener('pointercancel', (event) => gestures.pointerCancel(event));
  // A finger that moves over the screen moves nothing on the page, where a browser does not take
  // the screen's touch-action (a swipe would scroll, pull or go back in the history); nor does a
  // pinch zoom the page, or a double tap.
  canvas.addEventListener('touchmove', (event) => event.preventDefault(), {passive: false});
  canvas.addEventListener('touchstart', (event) => { if (event.touches.length > 1) event.preventDefault(); }, {passive: false});
  canvas.addEventListener('dblclick', (event) => event.preventDefault());
  const wheel = new WheelNotches();
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    const notches = wheel.take(event);
    if (notches !== 0) gestures.flushTap();
    const pixel = pixelAt(event.clientX, event.clientY);
    for (let i = 0; i < Math.abs(notches); ++i) {
      queue({pointer: true, action: notches > 0 ? 'zoomIn' : 'zoomOut', x: pixel.x, y: pixel.y});
    }
  }, {passive: false});
}
