'use strict';
// The pointer on the page: a click or a tap on the screen brings the pixel under it to the centre,
// the wheel zooms, and the buttons under the screen press the keys they name. Everything is queued
// for the program's display with the keys, in the order it comes, so a press stops a drawing and is
// dropped exactly as a key is.
const VelmyrPointer = (() => {
  const kWidth = 320, kHeight = 200;

  // The key presses the buttons and the wheel stand for, as VelmyrKeys.pressOf gives them.
  const presses = {
    zoomIn: {usage: 0x57, modifiers: 0, character: 0x2b, layoutKey: 0x2b},     // keypad +
    zoomOut: {usage: 0x56, modifiers: 0, character: 0x2d, layoutKey: 0x2d},    // keypad -
    limitUp: {usage: 0x37, modifiers: 0, character: 0x2e, layoutKey: 0x2e},    // .
    limitDown: {usage: 0x36, modifiers: 0, character: 0x2c, layoutKey: 0x2c},  // ,
  };
  const buttons = [['zoom-in', 'zoomIn'], ['zoom-out', 'zoomOut'], ['limit-up', 'limitUp'], ['limit-down', 'limitDown']];

  // The screen pixel under client point (clientX, clientY) of the canvas shown in `box` (its
  // bounding rectangle), whatever the scale; outside 0..319, 0..199 beyond the canvas's edges.
  function screenPixelAt(box, clientX, clientY) {
    return {
      x: Math.floor(((clientX - box.left) * kWidth) / box.width),
      y: Math.floor(((clientY - box.top) * kHeight) / box.height),
    };
  }

  // A wheel's turns as notches: an event of at least half a notch (a mouse wheel's click, whatever
  // its unit) is that many notches, at least one; a touchpad's small steps add up to a notch each.
  const kNotchPixels = 100;
  const kPixelsPerUnit = [1, 40, 800];  // WheelEvent.deltaMode: pixels, lines, pages
  class WheelNotches {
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

  // Sends the page's pointer input to page.queue(event): {pointer: true, x, y} for a press on the
  // screen, and key presses for the wheel and the buttons.
  function attach(page, doc) {
    const canvas = doc.getElementById('screen');
    // A click is the mouse's left button or a finger's tap; the browser makes no click of a swipe.
    canvas.addEventListener('click', (event) => {
      if (event.button !== 0) return;
      const pixel = screenPixelAt(canvas.getBoundingClientRect(), event.clientX, event.clientY);
      page.queue({pointer: true, x: pixel.x, y: pixel.y});
    });
    const wheel = new WheelNotches();
    canvas.addEventListener('wheel', (event) => {
      event.preventDefault();
      const notches = wheel.take(event);
      for (let i = 0; i < Math.abs(notches); ++i) page.queue(notches > 0 ? presses.zoomIn : presses.zoomOut);
    }, {passive: false});
    for (const [id, press] of buttons) {
      const button = doc.getElementById(id);
      // The buttons never take the keyboard away from the screen.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => page.queue(presses[press]));
    }
  }

  return {presses, screenPixelAt, WheelNotches, attach};
})();
if (typeof module !== 'undefined') module.exports = VelmyrPointer;
