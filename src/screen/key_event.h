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

// A press of the pointer (a click, a tap) on screen pixel (x, y) of the 320 x 200 screen; a point
// off the screen (a window's letterbox) has coordinates outside it.
struct PointerPress {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const PointerPress&, const PointerPress&) = default;
};

// One entry of the type-ahead: a key press or a pointer press, kept in the order they came.
struct InputEvent {
  enum class Kind : std::uint8_t { key, pointer };
  Kind kind = Kind::key;
  KeyEvent key;
  PointerPress pointer;

  constexpr InputEvent() = default;
  constexpr InputEvent(KeyEvent k) : key(k) {}  // NOLINT: a key press is an input event
  constexpr InputEvent(PointerPress p) : kind(Kind::pointer), pointer(p) {}  // NOLINT: so is a pointer press
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace velmyr::screen
