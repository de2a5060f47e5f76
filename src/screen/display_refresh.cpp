/*
 * Drains display events into the type-ahead and the request flags, and presents the screen, with
 * time stamps in machine.refresh deciding when each is due. A busy caller uses
 * keep_display_current, which does only what is due, while an idle one uses rest_until_event,
 * which sleeps inside the display and then drains.
 */
#include "screen/display_refresh.h"

#include "screen/front_end.h"
#include "screen/type_ahead.h"

namespace velmyr::screen {

void pump_display_events(ScreenMachine& machine) {
  machine.refresh.last_pump_ms = machine.console.now_ms();
  DisplayRequests& asked = machine.requests;
  while (const std::optional<DisplayEvent> event = machine.display.next_event()) {
    switch (event->kind) {
      case DisplayEvent::Kind::key:
        push_key_event(machine.keyboard, event->key);
        break;
      case DisplayEvent::Kind::pointer:
        push_pointer_press(machine.keyboard, event->pointer);
        break;
      case DisplayEvent::Kind::close:
        asked.close_requested = true;
        break;
      case DisplayEvent::Kind::lost:
        asked.display_lost = true;
        break;
      case DisplayEvent::Kind::history:
        push_history_step(machine.keyboard, event->history);
        break;
      // Only the latest place is held, so a second one in the same drain replaces the first.
      case DisplayEvent::Kind::place:
        asked.requested_place = event->place;
        asked.requested_place_from_history = event->place_from_history;
        break;
    }
  }
}

void present_now(ScreenMachine& machine) {
  // Stamped even when the display is lost, so the interval tests do not find a present due on
  // every call.
  machine.refresh.last_present_ms = machine.console.now_ms();
  if (machine.requests.display_lost) return;
  machine.display.present(machine.screen, machine.lifecycle.console_text);
}

void keep_display_current(ScreenMachine& machine) {
  const std::uint64_t now = machine.console.now_ms();
  const RefreshState& r = machine.refresh;
  if (now - r.last_pump_ms >= kPumpIntervalMs) pump_display_events(machine);
  if (now - r.last_present_ms >= kRefreshIntervalMs) present_now(machine);
}

void rest_until_event(ScreenMachine& machine) {
  const RefreshState& r = machine.refresh;
  if (machine.console.now_ms() - r.last_present_ms >= kRefreshIntervalMs) present_now(machine);
  // The clock is read again because presenting takes time, and r is a reference, so it shows the
  // new stamp. With 5 ms gone the wait is 11 ms; from 16 ms on it is 1, never 0.
  const std::uint64_t since_present_ms = machine.console.now_ms() - r.last_present_ms;
  const std::uint64_t timeout_ms =
      since_present_ms < kRefreshIntervalMs ? kRefreshIntervalMs - since_present_ms : 1;
  machine.display.wait_event(static_cast<std::uint32_t>(timeout_ms));
  pump_display_events(machine);
}

}  // namespace velmyr::screen
