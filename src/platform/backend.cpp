/*
 * Keeps the installed backend and the times of its last event pump and last present in one shared
 * record, and paces both by the backend's own clock. set_backend has to run before the backend is
 * used or the display is refreshed.
 */
#include "platform/backend.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace velmyr::platform {

namespace {

// Event intake interval: a key stops a render within about a millisecond.
constexpr std::uint64_t kPumpIntervalMs = 1;

struct DisplayClock {
  Backend* backend = nullptr;
  std::uint64_t last_pump_ms = 0;
  std::uint64_t last_present_ms = 0;
};

DisplayClock& display_clock() {
  static DisplayClock clock;
  return clock;
}

}  // namespace

void Backend::sleep_ms(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Backend& backend() {
  Backend* b = display_clock().backend;
  if (b == nullptr) std::abort();  // the entry point installs a backend before anything runs
  return *b;
}

void set_backend(Backend* b) { display_clock().backend = b; }

void reset_display_clock() {
  display_clock().last_pump_ms = 0;
  display_clock().last_present_ms = 0;
}

void keep_display_current() {
  DisplayClock& c = display_clock();
  const std::uint64_t now = c.backend->now_ms();
  // The two intervals run separately: with both times at 0, a reading of 5 pumps without
  // presenting, and a reading of 16 does both.
  if (now - c.last_pump_ms >= kPumpIntervalMs) {
    c.last_pump_ms = now;
    c.backend->pump_events();
  }
  if (now - c.last_present_ms >= kRefreshIntervalMs) {
    c.last_present_ms = now;
    c.backend->present(screen::screen_state());
  }
}

void present_now() {
  DisplayClock& c = display_clock();
  // Restarts the refresh interval, so keep_display_current does not show the same screen again
  // straight away.
  c.last_present_ms = c.backend->now_ms();
  c.backend->present(screen::screen_state());
}

}  // namespace velmyr::platform
