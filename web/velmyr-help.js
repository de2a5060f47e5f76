// The "Keys" help: a dialog that lists every key and pointer action from the page's key table. It
// closes with Escape or its Close button, gives the focus back to where it was, and leaves the run
// going on.
import {keyTable, pointerTable} from './velmyr-keys.js';

function row(doc, what, does, asKey) {
  const tr = doc.createElement('tr');
  const th = doc.createElement('th');
  th.scope = 'row';
  if (asKey) {
    const kbd = doc.createElement('kbd');
    kbd.textContent = what;
    th.append(kbd);
  } else {
    th.textContent = what;
  }
  const td = doc.createElement('td');
  td.textContent = does;
  tr.append(th, td);
  return tr;
}

export class KeysHelp {
  constructor(doc) {
    this.dialog = doc.getElementById('keys-dialog');
    this.opener = null;
    const keys = doc.querySelector('#keys-table tbody');
    for (const k of keyTable) {
      keys.append(row(doc, k.key, k.does + (k.button ? ` (the button ${k.button.label})` : ''), true));
    }
    const pointer = doc.querySelector('#pointer-table tbody');
    for (const p of pointerTable) pointer.append(row(doc, p.action, p.does, false));
    const keysButton = doc.getElementById('keys');
    // Clicked, it leaves the focus where it was (the screen), to go back to when the dialog closes.
    keysButton.addEventListener('mousedown', (event) => event.preventDefault());
    keysButton.addEventListener('click', () => this.open(doc));
    doc.getElementById('keys-close').addEventListener('click', () => this.close());
    // Escape: closed here and now, not by the dialog's own later close event, so that the focus goes
    // back before any other key arrives.
    this.dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      this.close();
    });
  }

  close() {
    if (!this.dialog.open) return;
    this.dialog.close();
    const opener = this.opener;
    this.opener = null;
    if (opener && opener.isConnected) opener.focus();
  }

  open(doc) {
    if (this.dialog.open) return;
    this.opener = doc.activeElement;
    this.dialog.showModal();
    doc.getElementById('keys-close').focus();
  }
}
