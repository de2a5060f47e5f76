#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/key_event.h"
#include "screen/screen_machine.h"
#include "screen/type_ahead.h"

namespace velmyr::screen {

// The result of poll_key: empty, one character code, or a zero byte and a scan code. A value type, so
// the no-key path allocates nothing.
struct KeyText {
  std::uint8_t length = 0;
  std::array<char, 2> bytes{};
  std::string_view view() const { return {bytes.data(), length}; }
  bool empty() const { return length == 0; }
  friend bool operator==(const KeyText& a, std::string_view b) { return a.view() == b; }
};

// What one poll takes: a key text, or a press of the pointer, or a history step, or none of them.
// A pointer press or a step has no key text, so whatever reads keys only sees it as no key.
struct PolledInput {
  KeyText key;
  std::optional<PointerPress> pointer;
  std::optional<HistoryStep> history;
  bool empty() const { return key.empty() && !pointer && !history; }
};

// Empty polls between two services of the display (window events in, a refresh out when one is due):
// often enough that a key stops a render at once, rarely enough that polling stays a few instructions.
inline constexpr std::uint32_t kPollsPerPump = 64;

bool is_passed_scan_code(std::uint8_t scan_code);

// The place the user asked to go to, taken (nothing when none waits), and whether the front end's
// own history moved there.
struct RequestedPlace {
  std::optional<ViewState> view;
  bool from_history = false;
};
RequestedPlace take_requested_place(DisplayRequests& requests);

namespace detail {
// poll_input's every step: the display's service when due, the end of a run whose display went, and
// whatever waits.
PolledInput poll_input_in_full(ScreenMachine& machine);
}  // namespace detail

// The next key as text, or the next pointer press or history step; never waits unless standard input is
// redirected (which gives keys only). Inline for its usual case, a drawing's poll after each pixel with
// nothing waiting and nothing due, which only counts the poll: the caller's test of the result then
// folds away, and no PolledInput is made.
inline PolledInput poll_input(ScreenMachine& machine) {
  KeyboardState& k = machine.keyboard;
  const DisplayRequests& asked = machine.requests;
  if (k.count == 0 && k.polls_since_pump + 1 < kPollsPerPump && !machine.lifecycle.input_redirected &&
      !asked.display_lost && !asked.close_requested) {
    ++k.polls_since_pump;
    return {};
  }
  return detail::poll_input_in_full(machine);
}
// The next key as text; a pointer press taken meanwhile counts as no key.
KeyText poll_key(ScreenMachine& machine);

}  // namespace velmyr::screen
