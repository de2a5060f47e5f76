// The page's GIF encoder, on a Web Worker so that encoding never holds up the page: each message
// {index, palette} is one frame (64,000 palette indices and 256 colours of 3 bytes, the screen's
// own), written with that palette as it is, without quantising; {finish: true} ends the file and
// posts its bytes back.
import {GIFEncoder} from './gifenc.esm.js';

const kWidth = 320, kHeight = 200;
let encoder = null;
let delayMs = 250;

self.onmessage = (event) => {
  const message = event.data;
  if (message.start) {
    encoder = GIFEncoder();
    delayMs = message.delayMs;
    return;
  }
  if (message.finish) {
    encoder.finish();
    const bytes = encoder.bytes();
    encoder = null;
    self.postMessage({bytes}, [bytes.buffer]);
    return;
  }
  const palette = [];
  for (let i = 0; i < 256; ++i) palette.push([message.palette[i * 3], message.palette[i * 3 + 1], message.palette[i * 3 + 2]]);
  // Played again and again, each frame shown for the delay.
  encoder.writeFrame(message.index, kWidth, kHeight, {palette, delay: delayMs, repeat: 0});
};
