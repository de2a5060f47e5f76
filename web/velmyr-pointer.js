// The pointer on the page: a click or a tap on the screen brings the pixel under it to the centre,
// and the wheel zooms, a notch a press of the key table's + or -. Everything is queued for the program's display with the keys, in the order it comes, so a press
// stops a drawing and is dropped exactly as a key is.
import {pressOfKey} from './velmyr-keys.js';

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

// Sends the pointer's input on the screen (`canvas`) to queue(press): {pointer: true, x, y} for a
// press, and the key table's presses for the wheel.
export function attachPointer(canvas, queue) {
  // A click is the mouse's left button or a finger's tap; the browser makes no click of a swipe.
  canvas.addEventListener('click', (event) => {
    if (event.button !== 0) return;
    const pixel = screenPixelAt(canvas.getBoundingClientRect(), event.clientX, event.clientY);
    queue({pointer: true, x: pixel.x, y: pixel.y});
  });
  // A finger that moves over the screen moves nothing on the page, where a browser does not take
  // the screen's touch-action (a swipe would scroll, pull or go back in the history).
  canvas.addEventListener('touchmove', (event) => event.preventDefault(), {passive: false});
  const wheel = new WheelNotches();
  const zoomIn = pressOfKey('+'), zoomOut = pressOfKey('-');
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    const notches = wheel.take(event);
    for (let i = 0; i < Math.abs(notches); ++i) queue(notches > 0 ? zoomIn : zoomOut);
  }, {passive: false});
}
