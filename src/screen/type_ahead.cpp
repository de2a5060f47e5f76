/*
 * A ring buffer in which head is the slot of the oldest event and count the number waiting. All
 * three push functions write behind the last event through one helper, so events leave in arrival
 * order whatever their kind.
 */
#include "screen/type_ahead.h"

namespace velmyr::screen {

namespace {

void push_input_event(KeyboardState& k, InputEvent event) {
  // A full queue keeps its older events and loses the new one.
  if (k.count == kTypeAheadCapacity) return;
  k.queue[(k.head + k.count) % kTypeAheadCapacity] = event;
  ++k.count;
}

}  // namespace

void push_key_event(KeyboardState& keyboard, KeyEvent event) { push_input_event(keyboard, event); }

void push_pointer_press(KeyboardState& keyboard, PointerPress press) { push_input_event(keyboard, press); }

void push_history_step(KeyboardState& keyboard, HistoryStep step) { push_input_event(keyboard, step); }

void clear_type_ahead(KeyboardState& keyboard) {
  keyboard.head = 0;
  keyboard.count = 0;
}

bool key_event_waiting(const KeyboardState& keyboard) { return keyboard.count != 0; }

InputEvent take_input_event(KeyboardState& k) {
  const InputEvent e = k.queue[k.head];
  k.head = (k.head + 1) % kTypeAheadCapacity;
  --k.count;
  return e;
}

}  // namespace velmyr::screen
