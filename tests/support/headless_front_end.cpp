/*
 * Stands in for the window and the console in tests, driven by data the test sets beforehand.
 * Events reach the program through the queue `pending_`: wait_event moves one script step into it
 * per idle wait, next_event adds timed events and the scheduled close when a pump begins, and
 * place requests go straight in. Console reads consume `input`, and time is the counter
 * `clock_ms`, so no call really waits.
 */
#include "support/headless_front_end.h"

#include "explorer/place_text.h"

namespace velmyr::testing {

using screen::DisplayEvent;

void HeadlessFrontEnd::type(std::string_view keys) {
  // Each character is a step of its own, so "ab" needs two idle waits to arrive.
  for (char c : keys) script.push_back({screen::KeyEvent{static_cast<std::uint8_t>(c), 0}});
}

void HeadlessFrontEnd::request_place(std::string_view text) {
  const explorer::PlaceReading reading = explorer::read_place(text);
  // Text that does not read as a place queues nothing.
  if (reading.view) pending_.push_back(DisplayEvent{*reading.view});
}

void HeadlessFrontEnd::arrive_at_place(std::string_view text) {
  const explorer::PlaceReading reading = explorer::read_place(text);
  if (reading.view) pending_.push_back(DisplayEvent{*reading.view, true});
}

void HeadlessFrontEnd::show_place(const screen::ViewState& view, screen::PlaceEntry entry) {
  const std::string place_text = explorer::place_text(view);
  // The old count is tested, so only the first call sets first_place.
  if (places_told++ == 0) first_place = place_text;
  last_place = place_text;
  last_entry = entry;
}

void HeadlessFrontEnd::click(std::int16_t x, std::int16_t y) { script.push_back({screen::PointerPress{x, y}}); }

namespace {

DisplayEvent display_event_of(const screen::InputEvent& e) {
  if (e.kind == screen::InputEvent::Kind::pointer) return DisplayEvent{e.pointer};
  if (e.kind == screen::InputEvent::Kind::history) return DisplayEvent{e.history};
  return {DisplayEvent::Kind::key, e.key};
}

}  // namespace

bool HeadlessFrontEnd::open(std::string& why_not) {
  if (!display_available) {
    why_not = no_display_reason;
    return false;
  }
  display_open = true;
  return true;
}

void HeadlessFrontEnd::close() { display_open = false; }

void HeadlessFrontEnd::present(const screen::ScreenState&, std::string_view text) {
  ++presents;
  console_text.assign(text);
}

// One pump is one run of next_event calls up to the one that finds nothing: the first call of a pump
// counts it and hands over the timed events that are due.
std::optional<DisplayEvent> HeadlessFrontEnd::next_event() {
  // Once the display is lost, events still queued are never handed over.
  if (lost_) return std::nullopt;
  if (!in_pump_) {
    in_pump_ = true;
    ++pumps;
    // Comparing with >= lets a pump number already passed take effect at the next pump.
    if (lose_display_at_pump && pumps >= *lose_display_at_pump) {
      lost_ = true;
      in_pump_ = false;
      display_open = false;
      return DisplayEvent{DisplayEvent::Kind::lost, {}};
    }
    if (close_at_pump && pumps >= *close_at_pump) {
      // Cleared so that later pumps, which also satisfy the comparison, don't queue another close.
      close_at_pump.reset();
      pending_.push_back({DisplayEvent::Kind::close, {}});
    }
    // The map is ordered by pump, so the loop stops at the first event not yet due: at pump 3,
    // events set for 2 and 3 are queued and one for 5 stays.
    while (!timed_events.empty() && timed_events.begin()->first <= pumps) {
      pending_.push_back(display_event_of(timed_events.begin()->second));
      timed_events.erase(timed_events.begin());
    }
  }
  if (pending_.empty()) {
    in_pump_ = false;
    return std::nullopt;
  }
  const DisplayEvent e = pending_.front();
  pending_.pop_front();
  return e;
}

void HeadlessFrontEnd::wait_event(std::uint32_t) {
  ++idle_waits;
  // Runs before the script is looked at, so a step the hook adds to an empty script is handed over
  // in this same wait.
  if (on_idle_wait) on_idle_wait();
  if (!script.empty()) {
    for (const screen::InputEvent& e : script.front()) pending_.push_back(display_event_of(e));
    script.pop_front();
    return;
  }
  // Timed events still outstanding hold the close back.
  if (close_when_script_ends && timed_events.empty()) pending_.push_back({DisplayEvent::Kind::close, {}});
}

HeadlessFrontEnd::Read HeadlessFrontEnd::read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) {
  if (input_position < input.size()) {
    byte = static_cast<std::uint8_t>(input[input_position++]);
    return Read::byte;
  }
  if (!input_stays_open) return Read::end;
  ++input_timeouts;
  // An unlimited wait counts as a timeout but has no length to add to the clock.
  clock_ms += timeout_ms == screen::kWaitForever ? 0 : timeout_ms;
  // A silent input that is waited for without limit would wait forever: the script's end closes the
  // window instead, as a user would.
  if (timeout_ms == screen::kWaitForever) return Read::end;
  return Read::timeout;
}

std::optional<std::uint8_t> HeadlessFrontEnd::read_key_unechoed() {
  std::uint8_t byte = 0;
  if (read_input_byte(byte, screen::kWaitForever) == Read::byte) return byte;
  return std::nullopt;
}

void HeadlessFrontEnd::sleep_ms(std::uint32_t ms) {
  slept_ms += ms;
  clock_ms += ms;
}

void HeadlessFrontEnd::write_diagnostic(std::string_view line) {
  diagnostics.append(line);
  diagnostics.push_back('\n');
}

std::optional<std::string> HeadlessFrontEnd::environment(const char* name) {
  const auto it = environment_variables.find(name);
  if (it == environment_variables.end()) return std::nullopt;
  return it->second;
}

}  // namespace velmyr::testing
