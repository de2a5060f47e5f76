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
void wait_for_key_event(ScreenMachine& machine) {
  for (;;) {
    keep_display_current(machine);
    pump_display_events(machine);
    if (key_event_waiting(machine.keyboard)) {
      take_input_event(machine.keyboard);
      return;
    }
    if (machine.requests.close_requested) return;
    // A display lost while the prompt shows leaves the terminal to take the key.
    if (machine.requests.display_lost) {
      (void)machine.console.read_key_unechoed();
      return;
    }
    rest_until_event(machine);
  }
}

}  // namespace

void exit_prompt(ScreenMachine& machine) {
  write_console(machine, "\r\n");
  write_console(machine, *numeric::message_text(numeric::kHitAnyKeyMessage));
  machine.console.sleep_ms(kExitPromptPauseMs);
  if (!machine.requests.display_lost) pump_display_events(machine);
  clear_type_ahead(machine.keyboard);
  // Without a window no key event can arrive; the key comes from the terminal instead.
  if (machine.screen.mode == kGraphicsMode && !machine.requests.display_lost) {
    present_now(machine);
    wait_for_key_event(machine);
  } else {
    (void)machine.console.read_key_unechoed();
  }
  write_console(machine, "\r\n");
}

}  // namespace velmyr::screen
