#pragma once

#include "screen/key_event.h"
#include "screen/screen_run.h"

namespace velmyr::screen {

// The keyboard's type-ahead (the keyboard record's queue): the display's key, pointer and history events are queued here
// as they come up, and taken by the key poll and the exit prompt.

// Queues one event (dropped when the type-ahead is full) and empties the queue.
void push_key_event(KeyEvent event);
void push_pointer_press(PointerPress press);
void push_history_step(HistoryStep step);
void clear_type_ahead();
bool key_event_waiting();       // a key or a pointer press waits
InputEvent take_input_event();  // only when key_event_waiting()

}  // namespace velmyr::screen
