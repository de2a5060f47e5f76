#include "screen/exit_prompt.h"

#include "numeric/message_table.h"
#include "screen/console_output.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/type_ahead.h"

namespace velmyr::screen {

namespace {

// Rests between checks until a key event comes or the window is closed. A press of the pointer
// answers too: a page on a phone has no other key.
void wait_for_key_event() {
  for (;;) {
    keep_display_current();
    pump_display_events();
    if (key_event_waiting()) {
      take_input_event();
      return;
    }
    if (keyboard_state().close_requested) return;
    // A display lost while the prompt shows leaves the terminal to take the key.
    if (keyboard_state().display_lost) {
      (void)console().read_key_unechoed();
      return;
    }
    rest_until_event();
  }
}

}  // namespace

void exit_prompt() {
  write_console("\r\n");
  write_console(*numeric::message_text(numeric::kHitAnyKeyMessage));
  console().sleep_ms(kExitPromptPauseMs);
  if (!keyboard_state().display_lost) pump_display_events();
  clear_type_ahead();
  // Without a window no key event can arrive; the key comes from the terminal instead.
  if (screen_state().mode == kGraphicsMode && !keyboard_state().display_lost) {
    present_now();
    wait_for_key_event();
  } else {
    (void)console().read_key_unechoed();
  }
  write_console("\r\n");
}

}  // namespace velmyr::screen
