#pragma once

#include "screen/key_event.h"
#include "screen/screen_machine.h"

namespace velmyr::screen {

// The keyboard's type-ahead (the keyboard record's queue): the display's key, pointer and history
// events are queued here as they come up, and taken by the key poll and the exit prompt.

// Queues one event (dropped when the type-ahead is full) and empties the queue.
void push_key_event(KeyboardState& keyboard, KeyEvent event);
void push_pointer_press(KeyboardState& keyboard, PointerPress press);
void push_history_step(KeyboardState& keyboard, HistoryStep step);
void clear_type_ahead(KeyboardState& keyboard);
bool key_event_waiting(const KeyboardState& keyboard);  // a key or a pointer press waits
InputEvent take_input_event(KeyboardState& keyboard);   // only when key_event_waiting()

}  // namespace velmyr::screen
