// Reference screens from the native program (velmyr_native_screens), in the canvas's terms.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const kScreenBytes = 320 * 200;

// A level 0..63 as the display shows it.
export const intensity = (level) => Math.floor((level * 255 + 31) / 63);

// The screen's RGBA pixels, as a canvas holds them.
export function rgbaOf(record) {
  const rgba = Buffer.alloc(kScreenBytes * 4);
  for (let i = 0; i < kScreenBytes; ++i) {
    const entry = record.memory[i] * 3;
    rgba[i * 4] = intensity(record.palette[entry]);
    rgba[i * 4 + 1] = intensity(record.palette[entry + 1]);
    rgba[i * 4 + 2] = intensity(record.palette[entry + 2]);
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}

// Runs the native program with the given key steps; returns its records: the start view, then one
// per step (or only the last with {last: true}), each {consoleText, memory, palette}.
export function nativeScreens(tool, steps, {last = false} = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmyr-native-'));
  const file = path.join(dir, 'screens.bin');
  execFileSync(tool, [file, ...(last ? ['--last'] : []), ...steps], {stdio: ['ignore', 'ignore', 'inherit'],
    env: {...process.env, NO87: ''}});
  const bytes = fs.readFileSync(file);
  fs.rmSync(dir, {recursive: true, force: true});
  const records = [];
  for (let offset = 0; offset < bytes.length;) {
    const length = bytes.readUInt32LE(offset);
    offset += 4;
    const consoleText = bytes.toString('latin1', offset, offset + length);
    offset += length;
    const memory = bytes.subarray(offset, offset + kScreenBytes);
    offset += kScreenBytes;
    const palette = bytes.subarray(offset, offset + 768);
    offset += 768;
    records.push({consoleText, memory, palette});
  }
  return records;
}
