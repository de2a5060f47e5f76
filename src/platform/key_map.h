#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "screen/key_polling.h"

namespace velmyr::platform {

// One key press as the window system reports it: the physical key, the key the user's layout puts
// there, the modifier state (SDL_Keymod bits, Num Lock included) and, for a key that types, the
// character the layout typed for it (delivered as text after the press).
struct KeyPress {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  std::uint16_t modifiers = KMOD_NONE;
  std::optional<char32_t> character;
};

// Shift, Ctrl, Alt, the GUI keys and the lock keys: pressed alone they give no key event.
bool is_modifier_key(SDL_Scancode scancode);

// True when the press types a character of the layout, so that its event waits for that character;
// false when the press alone decides its event (or that it has none).
bool types_layout_character(const KeyPress& press);

// The PC key event of a press, in the keyboard service's terms (character in code page 437, standard
// PC scan code); nothing for keys the program is not given (modifiers alone, Print Screen, Pause) and
// for a typing key whose character is missing or outside the code page.
std::optional<screen::KeyEvent> map_key(const KeyPress& press);

}  // namespace velmyr::platform
