#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/key_event.h"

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

inline constexpr std::size_t kTypeAheadCapacity = 15;

// Empty polls between two services of the display (window events in, a refresh out when one is due):
// often enough that a key stops a render at once, rarely enough that polling stays a few instructions.
inline constexpr std::uint32_t kPollsPerPump = 64;

// The keyboard's type-ahead: events wait here, oldest first, until poll_key takes them. Presses that
// find it full are dropped, as the PC's 15-key buffer did.
struct KeyboardState {
  std::array<KeyEvent, kTypeAheadCapacity> queue{};
  std::size_t head = 0;
  std::size_t count = 0;
  bool enhanced = true;  // a 101/102-key keyboard: E0h/F0h character codes count as 0
  std::uint32_t polls_since_pump = 0;
  // The user closed the window: the next poll ends the run as Escape would.
  bool close_requested = false;
  // The display went away under the run: the next poll ends it with a report.
  bool display_lost = false;
};

namespace detail {
inline KeyboardState the_keyboard_state;
}
inline KeyboardState& keyboard_state() { return detail::the_keyboard_state; }
void reset_keyboard_state();

// Queues one event (dropped when the type-ahead is full) and empties the queue.
void push_key_event(KeyEvent event);
void clear_type_ahead();
bool key_event_waiting();
KeyEvent take_key_event();  // only when key_event_waiting()

bool is_passed_scan_code(std::uint8_t scan_code);

// While a window shows, redirected input is waited for in slices this long, so that the window stays
// current and its close button answers while no byte comes.
inline constexpr std::uint32_t kInputWaitSliceMs = 16;

// The next key as text; never waits unless standard input is redirected.
KeyText poll_key();

}  // namespace velmyr::screen
