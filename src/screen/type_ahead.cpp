#include "screen/type_ahead.h"

namespace velmyr::screen {

namespace {

void push_input_event(InputEvent event) {
  KeyboardState& k = keyboard_state();
  if (k.count == kTypeAheadCapacity) return;
  k.queue[(k.head + k.count) % kTypeAheadCapacity] = event;
  ++k.count;
}

}  // namespace

void push_key_event(KeyEvent event) { push_input_event(event); }

void push_pointer_press(PointerPress press) { push_input_event(press); }

void push_history_step(HistoryStep step) { push_input_event(step); }

void clear_type_ahead() {
  keyboard_state().head = 0;
  keyboard_state().count = 0;
}

bool key_event_waiting() { return keyboard_state().count != 0; }

InputEvent take_input_event() {
  KeyboardState& k = keyboard_state();
  const InputEvent e = k.queue[k.head];
  k.head = (k.head + 1) % kTypeAheadCapacity;
  --k.count;
  return e;
}

}  // namespace velmyr::screen
