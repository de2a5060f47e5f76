'use strict';
// Browser keyboard events in the terms of the explorer's PC key map: the physical key as a USB HID
// usage (from KeyboardEvent.code), the modifier state, and the character the user's layout typed
// (from KeyboardEvent.key), if any.
const VelmyrKeys = (() => {
  // KeyboardEvent.code -> HID usage (keyboard page 07h).
  const usages = new Map();
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
  for (let i = 0; i < 26; ++i) usages.set('Key' + letters[i], 0x04 + i);
  for (let d = 1; d <= 9; ++d) usages.set('Digit' + d, 0x1e + d - 1);
  usages.set('Digit0', 0x27);
  for (let f = 1; f <= 12; ++f) usages.set('F' + f, 0x3a + f - 1);
  for (let f = 13; f <= 24; ++f) usages.set('F' + f, 0x68 + f - 13);
  for (let d = 1; d <= 9; ++d) usages.set('Numpad' + d, 0x59 + d - 1);
  [
    ['Enter', 0x28], ['Escape', 0x29], ['Backspace', 0x2a], ['Tab', 0x2b], ['Space', 0x2c],
    ['Minus', 0x2d], ['Equal', 0x2e], ['BracketLeft', 0x2f], ['BracketRight', 0x30],
    ['Backslash', 0x31], ['Semicolon', 0x33], ['Quote', 0x34], ['Backquote', 0x35],
    ['Comma', 0x36], ['Period', 0x37], ['Slash', 0x38], ['CapsLock', 0x39],
    ['PrintScreen', 0x46], ['ScrollLock', 0x47], ['Pause', 0x48], ['Insert', 0x49], ['Home', 0x4a],
    ['PageUp', 0x4b], ['Delete', 0x4c], ['End', 0x4d], ['PageDown', 0x4e], ['ArrowRight', 0x4f],
    ['ArrowLeft', 0x50], ['ArrowDown', 0x51], ['ArrowUp', 0x52], ['NumLock', 0x53],
    ['NumpadDivide', 0x54], ['NumpadMultiply', 0x55], ['NumpadSubtract', 0x56], ['NumpadAdd', 0x57],
    ['NumpadEnter', 0x58], ['Numpad0', 0x62], ['NumpadDecimal', 0x63], ['IntlBackslash', 0x64],
    ['ContextMenu', 0x65], ['NumpadEqual', 0x67], ['NumpadComma', 0x85], ['IntlRo', 0x87],
    ['KanaMode', 0x88], ['IntlYen', 0x89], ['Convert', 0x8a], ['NonConvert', 0x8b],
    ['Lang1', 0x90], ['Lang2', 0x91],
    ['ControlLeft', 0xe0], ['ShiftLeft', 0xe1], ['AltLeft', 0xe2], ['MetaLeft', 0xe3],
    ['ControlRight', 0xe4], ['ShiftRight', 0xe5], ['AltRight', 0xe6], ['MetaRight', 0xe7],
  ].forEach(([code, usage]) => usages.set(code, usage));

  // Modifier bits, as the web front end's key reader expects them.
  const LEFT_SHIFT = 1, RIGHT_SHIFT = 2, LEFT_CTRL = 4, RIGHT_CTRL = 8, LEFT_ALT = 16, RIGHT_ALT = 32;
  const NUM_LOCK = 64;
  const sideBits = new Map([
    ['ShiftLeft', LEFT_SHIFT], ['ShiftRight', RIGHT_SHIFT], ['ControlLeft', LEFT_CTRL],
    ['ControlRight', RIGHT_CTRL], ['AltLeft', LEFT_ALT], ['AltRight', RIGHT_ALT],
  ]);
  const keypadCharacterKeys = new Set([
    'Numpad0', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad5', 'Numpad6', 'Numpad7',
    'Numpad8', 'Numpad9', 'NumpadDecimal',
  ]);

  // The one character of KeyboardEvent.key, or 0 for named keys ("Enter", "Dead", ...).
  function characterOf(key) {
    const points = Array.from(key || '');
    return points.length === 1 ? points[0].codePointAt(0) : 0;
  }

  // Follows which side's Shift, Ctrl and Alt are held, since the event's flags do not say.
  class ModifierTracker {
    constructor() { this.held = 0; }
    note(event) {
      const bit = sideBits.get(event.code);
      if (bit === undefined) return;
      if (event.type === 'keydown') this.held |= bit; else this.held &= ~bit;
    }
    clear() { this.held = 0; }
    // The modifier bits of a key event; a flag without a known side counts as the left key (or, for
    // Alt, as the right one when the layout reports AltGraph).
    bits(event) {
      let bits = 0;
      const side = (flag, left, right) => {
        if (!flag) return;
        const known = this.held & (left | right);
        bits |= known !== 0 ? known : left;
      };
      side(event.shiftKey, LEFT_SHIFT, RIGHT_SHIFT);
      side(event.ctrlKey, LEFT_CTRL, RIGHT_CTRL);
      const altGraph = event.getModifierState && event.getModifierState('AltGraph');
      if (event.altKey || altGraph) {
        const known = this.held & (LEFT_ALT | RIGHT_ALT);
        bits |= known !== 0 ? known : altGraph ? RIGHT_ALT : LEFT_ALT;
      }
      // The keypad's digit keys show Num Lock in what they type (Shift inverts it); elsewhere the
      // lock state is asked for.
      let numLock = event.getModifierState ? event.getModifierState('NumLock') : false;
      if (keypadCharacterKeys.has(event.code)) numLock = (characterOf(event.key) !== 0) !== event.shiftKey;
      if (numLock) bits |= NUM_LOCK;
      return bits;
    }
  }

  // A key press as the explorer's key map takes it: HID usage (0 when unknown), modifier bits and the
  // typed character (0 for none).
  function pressOf(event, tracker) {
    return {
      usage: usages.get(event.code) || 0,
      modifiers: tracker.bits(event),
      character: characterOf(event.key),
    };
  }

  // Keys the page keeps from the browser (no scrolling, no button presses, no history moves): all of
  // them except browser and system shortcuts with Ctrl or Meta, and the function keys.
  function keepFromBrowser(event) {
    if (event.ctrlKey || event.metaKey) return false;
    return !/^F\d+$/.test(event.code);
  }

  return {usages, ModifierTracker, pressOf, keepFromBrowser, characterOf};
})();
if (typeof module !== 'undefined') module.exports = VelmyrKeys;
