#include "platform/sdl_key_input.h"

#include "screen/key_polling.h"

namespace velmyr::platform {

void KeyInput::key_down(const SDL_Keysym& key) {
  // Modifiers pressed alone leave a waiting press waiting: Shift may come down between keys.
  if (is_modifier_key(key.scancode)) return;
  KeyPress press{key.scancode, key.sym, key.mod, std::nullopt};
  if (types_layout_character(press)) {
    // A press that never gets text (a dead key) is replaced by the next one, which the composed
    // character then belongs to.
    awaiting_text_ = press;
    drop_text_ = false;
    return;
  }
  awaiting_text_.reset();
  drop_text_ = true;
  if (const std::optional<screen::KeyEvent> event = map_key(press)) screen::push_key_event(*event);
}

void KeyInput::text_input(std::string_view utf8) {
  if (drop_text_) return;
  Utf8Reader reader(utf8);
  while (const std::optional<char32_t> character = reader.next()) {
    // The first character belongs to the waiting press; further ones (an input method's commit) have
    // no key of their own.
    KeyPress press = awaiting_text_.value_or(KeyPress{});
    awaiting_text_.reset();
    press.character = *character;
    if (const std::optional<screen::KeyEvent> event = map_key(press)) screen::push_key_event(*event);
  }
}

std::optional<char32_t> Utf8Reader::next() {
  if (position_ >= text_.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text_[position_++]);
  if (lead < 0x80) return lead;
  int continuation = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    continuation = 1;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation = 2;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation = 3;
    minimum = 0x10000;
  } else {
    return U'\uFFFD';
  }
  // The lead byte keeps 6 - continuation bits of the value.
  char32_t value = lead & (0x7Fu >> (continuation + 1));
  for (int i = 0; i < continuation; ++i) {
    if (position_ >= text_.size()) return U'\uFFFD';
    const auto byte = static_cast<unsigned char>(text_[position_]);
    if ((byte & 0xC0) != 0x80) return U'\uFFFD';
    value = value << 6 | (byte & 0x3Fu);
    ++position_;
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return U'\uFFFD';
  return value;
}

}  // namespace velmyr::platform
