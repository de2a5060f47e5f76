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

// What the pointer asks for: a press (a click, a tap) centres the pixel; a notch of the wheel or a
// pinch's doubling zooms in or out keeping the pixel where it is; a drag moves the picture with the
// pointer.
enum class PointerAction : std::uint8_t { press, zoom_in, zoom_out, drag };

// A command of the pointer at screen pixel (x, y) of the 320 x 200 screen; a point off the screen (a
// window's letterbox) has coordinates outside it. For a drag, (x, y) is the pointer's move in whole
// screen pixels instead, right and down positive.
struct PointerPress {
  std::int16_t x = 0;
  std::int16_t y = 0;
  PointerAction action = PointerAction::press;
  friend bool operator==(const PointerPress&, const PointerPress&) = default;
};

// A move through the places the run has been to, one entry back or forward (the desktop's Backspace
// and Shift+Backspace, a mouse's back and forward buttons).
enum class HistoryStep : std::uint8_t { back, forward };

// One entry of the type-ahead: a key press, a pointer press or a history step, kept in the order they
// came.
struct InputEvent {
  enum class Kind : std::uint8_t { key, pointer, history };
  Kind kind = Kind::key;
  KeyEvent key;
  PointerPress pointer;
  HistoryStep history = HistoryStep::back;

  constexpr InputEvent() = default;
  constexpr InputEvent(KeyEvent k) : key(k) {}  // NOLINT: a key press is an input event
  constexpr InputEvent(PointerPress p) : kind(Kind::pointer), pointer(p) {}  // NOLINT: so is a pointer press
  constexpr InputEvent(HistoryStep s) : kind(Kind::history), history(s) {}   // NOLINT: and a history step
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace velmyr::screen
