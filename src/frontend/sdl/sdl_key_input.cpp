#include "frontend/sdl/sdl_key_input.h"

namespace velmyr::frontend {

static_assert(static_cast<int>(HidUsage::a) == SDL_SCANCODE_A &&
              static_cast<int>(HidUsage::keypad_period) == SDL_SCANCODE_KP_PERIOD &&
              static_cast<int>(HidUsage::right_gui) == SDL_SCANCODE_RGUI &&
              static_cast<int>(HidUsage::sys_req) == SDL_SCANCODE_SYSREQ);

Modifiers modifiers_of(std::uint16_t m) {
  return {(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0, (m & KMOD_LALT) != 0,
          (m & KMOD_NUM) != 0};
}

KeyPress key_press_of(const SDL_Keysym& key) {
  // A keycode with the scancode mark names a key without a character.
  const char32_t layout_key =
      (key.sym & SDLK_SCANCODE_MASK) == 0 && key.sym > 0 ? static_cast<char32_t>(key.sym) : 0;
  return {static_cast<HidUsage>(key.scancode), layout_key, modifiers_of(key.mod), std::nullopt};
}

std::optional<screen::KeyEvent> KeyInput::key_down(const SDL_Keysym& key) {
  // Modifiers pressed alone leave a waiting press waiting: Shift may come down between keys. The
  // mode switch key has no HID usage of its own.
  if (key.scancode == SDL_SCANCODE_MODE) return std::nullopt;
  const KeyPress press = key_press_of(key);
  if (is_modifier_key(press.usage)) return std::nullopt;
  if (types_layout_character(press)) {
    // A press that never gets text (a dead key) is replaced by the next one, which the composed
    // character then belongs to.
    awaiting_text_ = press;
    drop_text_ = false;
    return std::nullopt;
  }
  awaiting_text_.reset();
  drop_text_ = true;
  return map_key(press);
}

std::vector<screen::KeyEvent> KeyInput::text_input(std::string_view utf8) {
  std::vector<screen::KeyEvent> events;
  if (drop_text_) return events;
  Utf8Reader reader(utf8);
  while (const std::optional<char32_t> character = reader.next()) {
    // The first character belongs to the waiting press; further ones (an input method's commit) have
    // no key of their own.
    KeyPress press = awaiting_text_.value_or(KeyPress{});
    awaiting_text_.reset();
    press.character = *character;
    if (const std::optional<screen::KeyEvent> event = map_key(press)) events.push_back(*event);
  }
  return events;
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

}  // namespace velmyr::frontend
