#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "frontend/shared/key_map.h"

namespace velmyr::frontend {

// The press of an SDL key event in the key map's terms: SDL's scancodes are the keys' HID usages.
KeyPress key_press_of(const SDL_Keysym& key);
Modifiers modifiers_of(std::uint16_t sdl_modifiers);

// Turns the window's key presses and text input into PC key events. A typing key's
// press is held until the text it produced arrives, so the event carries the character of the user's
// layout (and of dead keys and compose sequences) with the key's scan code; a press that decides its
// own event (function, cursor, Ctrl and Alt keys, the keypad) is queued at once, and any text the
// window system also produced for it is dropped.
class KeyInput {
 public:
  std::optional<screen::KeyEvent> key_down(const SDL_Keysym& key);
  std::vector<screen::KeyEvent> text_input(std::string_view utf8);

 private:
  std::optional<KeyPress> awaiting_text_;
  bool drop_text_ = false;
};

// The Unicode characters of UTF-8 text, one at a time; a malformed sequence yields U+FFFD.
class Utf8Reader {
 public:
  explicit Utf8Reader(std::string_view text) : text_(text) {}
  std::optional<char32_t> next();

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace velmyr::frontend
