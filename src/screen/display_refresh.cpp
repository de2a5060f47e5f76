#include "screen/display_refresh.h"

#include "screen/front_end.h"
#include "screen/type_ahead.h"

namespace velmyr::screen {

void pump_display_events() {
  refresh_state().last_pump_ms = console().now_ms();
  KeyboardState& k = keyboard_state();
  while (const std::optional<DisplayEvent> event = display().next_event()) {
    switch (event->kind) {
      case DisplayEvent::Kind::key:
        push_key_event(event->key);
        break;
      case DisplayEvent::Kind::pointer:
        push_pointer_press(event->pointer);
        break;
      case DisplayEvent::Kind::close:
        k.close_requested = true;
        break;
      case DisplayEvent::Kind::lost:
        k.display_lost = true;
        break;
      case DisplayEvent::Kind::history:
        push_history_step(event->history);
        break;
      case DisplayEvent::Kind::place:
        k.requested_place = event->place;
        k.requested_place_from_history = event->place_from_history;
        break;
    }
  }
}

void present_now() {
  refresh_state().last_present_ms = console().now_ms();
  if (keyboard_state().display_lost) return;
  display().present(screen_state(), run_state().console_text);
}

void keep_display_current() {
  const std::uint64_t now = console().now_ms();
  RefreshState& r = refresh_state();
  if (now - r.last_pump_ms >= kPumpIntervalMs) pump_display_events();
  if (now - r.last_present_ms >= kRefreshIntervalMs) present_now();
}

void rest_until_event() {
  RefreshState& r = refresh_state();
  if (console().now_ms() - r.last_present_ms >= kRefreshIntervalMs) present_now();
  const std::uint64_t since_present_ms = console().now_ms() - r.last_present_ms;
  const std::uint64_t timeout_ms =
      since_present_ms < kRefreshIntervalMs ? kRefreshIntervalMs - since_present_ms : 1;
  display().wait_event(static_cast<std::uint32_t>(timeout_ms));
  pump_display_events();
}

}  // namespace velmyr::screen
