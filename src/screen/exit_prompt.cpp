#include "screen/exit_prompt.h"

#include "numeric/message_table.h"
#include "platform/backend.h"
#include "screen/console_output.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"

namespace velmyr::screen {

namespace {

// Rests between checks: the backend's idle wait returns at the next key event or display refresh.
void wait_for_key_event() {
  platform::Backend& b = platform::backend();
  for (;;) {
    platform::keep_display_current();
    b.pump_events();
    if (key_event_waiting()) {
      take_key_event();
      return;
    }
    if (keyboard_state().close_requested) return;
    b.wait_idle();
  }
}

}  // namespace

void exit_prompt() {
  platform::Backend& b = platform::backend();
  write_console("\r\n");
  write_console(*numeric::message_text(numeric::kHitAnyKeyMessage));
  b.sleep_ms(kExitPromptPauseMs);
  b.pump_events();
  clear_type_ahead();
  // Without a window no key event can arrive; the key comes from the terminal instead.
  if (screen_state().mode == kGraphicsMode) {
    platform::present_now();
    wait_for_key_event();
  } else {
    (void)b.read_console_key();
  }
  write_console("\r\n");
}

}  // namespace velmyr::screen
