// Browser keyboard events in the terms of the explorer's PC key map: the physical key as a USB HID
// usage (from KeyboardEvent.code), the modifier state, and the character the user's layout typed
// (from KeyboardEvent.key), if any; the page's one table of the explorer's keys, which the buttons
// press and the help lists; and the screen's key capture, which takes keys only while the screen has
// the focus.

// KeyboardEvent.code -> HID usage (keyboard page 07h).
export const usages = new Map();
{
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
}

// Modifier bits, as the web front end's page_key_map.h reads them.
const SHIFT = 1, CTRL = 2, ALT = 4, LEFT_ALT = 8, NUM_LOCK = 16;
const keypadCharacterKeys = new Set([
  'Numpad0', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad5', 'Numpad6', 'Numpad7',
  'Numpad8', 'Numpad9', 'NumpadDecimal',
]);

// The one character of KeyboardEvent.key, or 0 for named keys ("Enter", "Dead", ...).
export function characterOf(key) {
  const points = Array.from(key || '');
  return points.length === 1 ? points[0].codePointAt(0) : 0;
}

// Follows which Alt keys are held, since the event's flag does not say which: right Alt is AltGr
// on many layouts and types characters there.
export class ModifierTracker {
  constructor() { this.leftAlt = false; this.rightAlt = false; }
  note(event) {
    const down = event.type === 'keydown';
    if (event.code === 'AltLeft') this.leftAlt = down;
    if (event.code === 'AltRight') this.rightAlt = down;
  }
  clear() { this.leftAlt = this.rightAlt = false; }
  bits(event) {
    let bits = 0;
    if (event.shiftKey) bits |= SHIFT;
    if (event.ctrlKey) bits |= CTRL;
    const altGraph = Boolean(event.getModifierState && event.getModifierState('AltGraph'));
    if (event.altKey || altGraph) {
      bits |= ALT;
      // An Alt whose key went down before the page had the focus counts as the left one, unless
      // the layout reports AltGraph.
      if (this.leftAlt || (!this.rightAlt && !altGraph)) bits |= LEFT_ALT;
    }
    // The keypad's digit keys show Num Lock in what they type (Shift inverts it); elsewhere the
    // lock state is asked for.
    let numLock = Boolean(event.getModifierState && event.getModifierState('NumLock'));
    if (keypadCharacterKeys.has(event.code)) numLock = (characterOf(event.key) !== 0) !== event.shiftKey;
    if (numLock) bits |= NUM_LOCK;
    return bits;
  }
}

// A key press as the explorer's key map takes it: the HID usage (0 when unknown), the modifier
// bits, the character typed (0 for none) and the layout's character on the key without Shift, as
// near as the event tells it (0 for none).
export function pressOf(event, tracker) {
  const character = characterOf(event.key);
  return {
    usage: usages.get(event.code) || 0,
    modifiers: tracker.bits(event),
    character,
    layoutKey: character === 0 ? 0 : characterOf(event.key.toLowerCase()),
  };
}

// Keys the screen keeps from the browser (no scrolling): all of them except browser and system
// shortcuts with Ctrl or Meta, the function keys, and the browser's Back and Forward (Alt with an
// arrow), which move through the explorer's places.
export function keepFromBrowser(event) {
  if (event.ctrlKey || event.metaKey) return false;
  if (event.altKey && (event.code === 'ArrowLeft' || event.code === 'ArrowRight')) return false;
  return !/^F\d+$/.test(event.code);
}

// Tab and Shift+Tab move the focus from the screen to the page's controls; the explorer never sees
// them.
function leavesToBrowser(event) { return event.code === 'Tab'; }

// A press of the key with HID usage `usage` typing `character` (one character, or '' for a named key)
// with no modifier held, as pressOf gives it on a US layout.
function plainPress(usage, character) {
  const code = characterOf(character);
  return {usage, modifiers: 0, character: code, layoutKey: code};
}

// The explorer's keys, the one table the page's buttons press and its help lists: the key's name
// as shown, its press, what it does, and for the keys with a button under the screen, that
// button's element id and label. Zoom is the keypad's + and -, which every layout types the same.
export const keyTable = Object.freeze([
  {key: '8', press: plainPress(0x25, '8'), does: 'pan the view up by one pixel'},
  {key: '5', press: plainPress(0x22, '5'), does: 'pan the view down by one pixel'},
  {key: '4', press: plainPress(0x21, '4'), does: 'pan the view left by one pixel'},
  {key: '6', press: plainPress(0x23, '6'), does: 'pan the view right by one pixel'},
  {key: '+', press: plainPress(0x57, '+'), does: 'zoom in by a factor of two', button: {id: 'zoom-in', label: 'Zoom in'}},
  {key: '-', press: plainPress(0x56, '-'), does: 'zoom out by a factor of two', button: {id: 'zoom-out', label: 'Zoom out'}},
  {key: '.', press: plainPress(0x37, '.'), does: 'raise the iteration limit (up to 254)', button: {id: 'limit-up', label: 'Limit up'}},
  {key: ',', press: plainPress(0x36, ','), does: 'lower the iteration limit (down to 1)', button: {id: 'limit-down', label: 'Limit down'}},
  {key: 'Esc', press: plainPress(0x29, ''), does: 'end the run'},
].map((row) => Object.freeze(row)));

// The pointer's actions on the screen, beside the keys they stand for, for the help.
export const pointerTable = Object.freeze([
  {action: 'Click or tap on the picture', does: 'bring the point under it to the centre'},
  {action: 'Drag with the left button or one finger', does: 'move the picture with the pointer, a pan key a screen pixel'},
  {action: 'Wheel away from you', does: 'zoom in at the point under the pointer, which stays there (+ and pans); over the panel, a press of +'},
  {action: 'Wheel towards you', does: 'zoom out at the point under the pointer, which stays there (pans and -); over the panel, a press of -'},
  {action: 'Pinch out or in', does: 'zoom in or out about the point between the fingers, a notch per doubling of their distance'},
  {action: 'Double tap', does: 'zoom in at the point tapped'},
]);

// The press of the table's key named `key` ('+', 'Esc', ...).
export function pressOfKey(key) {
  const row = keyTable.find((r) => r.key === key);
  if (!row) throw new Error(`no key ${key} in the key table`);
  return row.press;
}

// Takes the keys pressed while the screen (`element`) has the focus and hands each press to `queue`,
// which says whether a run took it; keys pressed anywhere else keep their meaning for the page's
// controls (Enter and Space press a button).
export function captureKeys(element, queue) {
  const tracker = new ModifierTracker();
  const listener = (event) => {
    tracker.note(event);
    if (event.type !== 'keydown' || event.isComposing || leavesToBrowser(event)) return;
    if (queue(pressOf(event, tracker)) && keepFromBrowser(event)) event.preventDefault();
  };
  element.addEventListener('keydown', listener);
  element.addEventListener('keyup', listener);
  element.addEventListener('blur', () => tracker.clear());
}

// The buttons of the key table's keys that have one, into `container`, each pressing its key
// through `queue`.
export function makeKeyButtons(doc, container, queue) {
  for (const row of keyTable.filter((r) => r.button)) {
    const button = doc.createElement('button');
    button.type = 'button';
    button.id = row.button.id;
    const kbd = doc.createElement('kbd');
    kbd.textContent = row.key;
    kbd.setAttribute('aria-hidden', 'true');
    button.append(row.button.label + ' ', kbd);
    // A button clicked or tapped leaves the keyboard with the screen; one reached with Tab keeps it.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => queue(row.press));
    container.append(button);
  }
}
