#pragma once

#include <cstdint>
#include <optional>

#include "frontend/shared/hid_usage.h"
#include "screen/key_event.h"

namespace velmyr::frontend {

// The modifier state of a press, Num Lock included.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;       // either Alt key
  bool left_alt = false;  // right Alt is AltGr on many layouts and types characters there
  bool num_lock = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// One key press as a window system reports it: the physical key, the character the user's layout
// puts on that key unshifted (0 when it has none, as for function keys), the modifiers and, for a
// key that types, the character the layout typed for it (delivered as text after the press).
struct KeyPress {
  HidUsage usage = HidUsage::none;
  char32_t layout_key = 0;
  Modifiers modifiers;
  std::optional<char32_t> character;
};

// Shift, Ctrl, Alt, the GUI keys and the lock keys: pressed alone they give no key event.
bool is_modifier_key(HidUsage usage);

// True when the press types a character of the layout, so that its event waits for that character;
// false when the press alone decides its event (or that it has none).
bool types_layout_character(const KeyPress& press);

// The PC key event of a press, in the keyboard service's terms (character in code page 437, standard
// PC scan code); nothing for keys the program is not given (modifiers alone, Print Screen, Pause) and
// for a typing key whose character is missing or outside the code page.
std::optional<screen::KeyEvent> map_key(const KeyPress& press);

}  // namespace velmyr::frontend
