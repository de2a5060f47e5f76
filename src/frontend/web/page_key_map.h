#pragma once

#include <cstdint>
#include <optional>

#include "frontend/shared/key_map.h"
#include "screen/key_event.h"

namespace velmyr::frontend::web {

// A key press as the page saw it (web/velmyr-keys.js): the physical key as a USB HID usage (0 when
// unknown), the modifier bits below, the character the layout typed (0 for none), and the layout's
// character on that key without Shift (0 for none).
struct PagePress {
  std::uint32_t usage = 0;
  std::uint32_t modifiers = 0;
  char32_t character = 0;
  char32_t layout_key = 0;
};

inline constexpr std::uint32_t kPageShift = 1;
inline constexpr std::uint32_t kPageCtrl = 2;
inline constexpr std::uint32_t kPageAlt = 4;      // either Alt key (or AltGr)
inline constexpr std::uint32_t kPageLeftAlt = 8;  // the left one is held
inline constexpr std::uint32_t kPageNumLock = 16;

// The press in the key map's terms. A browser's key event carries its typed character with it, so
// there is no text to wait for.
KeyPress key_press_of(const PagePress& press);

// The PC key event of a page's press, through the key map every front end shares.
std::optional<screen::KeyEvent> map_page_press(const PagePress& press);

}  // namespace velmyr::frontend::web
