#include "screen/type_ahead.h"

namespace velmyr::screen {

void push_key_event(KeyEvent event) {
  KeyboardState& k = keyboard_state();
  if (k.count == kTypeAheadCapacity) return;
  k.queue[(k.head + k.count) % kTypeAheadCapacity] = event;
  ++k.count;
}

void clear_type_ahead() {
  keyboard_state().head = 0;
  keyboard_state().count = 0;
}

bool key_event_waiting() { return keyboard_state().count != 0; }

KeyEvent take_key_event() {
  KeyboardState& k = keyboard_state();
  const KeyEvent e = k.queue[k.head];
  k.head = (k.head + 1) % kTypeAheadCapacity;
  --k.count;
  return e;
}

}  // namespace velmyr::screen
