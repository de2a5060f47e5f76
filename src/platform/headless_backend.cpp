/*
 * Plays the machine in memory, with counters and strings that record what was asked of it. Key
 * events reach the keyboard by two routes: pump_events releases timed events by pump count, and
 * wait_idle hands over one script step per call.
 */
#include "platform/headless_backend.h"

#include "screen/run_start_end.h"

namespace velmyr::platform {

void HeadlessBackend::type(std::string_view keys) {
  // Each character is a step of its own, so "ab" takes two idle waits to arrive.
  for (char c : keys) script.push_back({screen::KeyEvent{static_cast<std::uint8_t>(c), 0}});
}

bool HeadlessBackend::open_display(std::string& why_not) {
  if (!display_available) {
    why_not = no_display_reason;
    return false;
  }
  display_open = true;
  return true;
}

void HeadlessBackend::close_display() { display_open = false; }

void HeadlessBackend::present(const screen::ScreenState&) { ++presents; }

void HeadlessBackend::pump_events() {
  ++pumps;
  while (!timed_events.empty() && timed_events.begin()->first <= pumps) {
    screen::push_key_event(timed_events.begin()->second);
    timed_events.erase(timed_events.begin());
  }
}

void HeadlessBackend::wait_idle() {
  ++idle_waits;
  // Runs before the script is looked at, so a step the hook adds can be delivered in this same
  // wait.
  if (on_idle_wait) on_idle_wait();
  pump_events();
  if (!script.empty()) {
    for (const screen::KeyEvent& e : script.front()) screen::push_key_event(e);
    script.pop_front();
    return;
  }
  // Reached only by a wait that finds the script already empty, so the last step can be handled
  // first; pending timed events hold the close back while further waits pump towards them.
  if (close_when_script_ends && timed_events.empty()) screen::keyboard_state().close_requested = true;
}

// The clock moves one millisecond per reading, so refreshes and pumps come at a steady rate of polls.
std::uint64_t HeadlessBackend::now_ms() { return ++clock_ms; }

std::optional<std::uint8_t> HeadlessBackend::read_input_byte() {
  if (input_position >= input.size()) return std::nullopt;
  return static_cast<std::uint8_t>(input[input_position++]);
}

void HeadlessBackend::show_console_text(std::string_view all_text_so_far) {
  console_text.assign(all_text_so_far);
  ++console_text_shows;
}

void HeadlessBackend::sleep_ms(std::uint32_t ms) {
  slept_ms += ms;
  clock_ms += ms;
}

void HeadlessBackend::write_diagnostic(std::string_view line) {
  diagnostics.append(line);
  diagnostics.push_back('\n');
}

std::optional<std::string> HeadlessBackend::environment(const char* name) {
  const auto it = environment_variables.find(name);
  if (it == environment_variables.end()) return std::nullopt;
  return it->second;
}

}  // namespace velmyr::platform
