#pragma once

#include <cstdint>

namespace velmyr::screen {

// One key press in the PC keyboard service's terms: the character in the machine's code page (0 for
// keys without one) and the standard PC scan code. {0, 0} is the break event (Ctrl-Break).
struct KeyEvent {
  std::uint8_t char_code = 0;
  std::uint8_t scan_code = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace velmyr::screen
