#include "frontend/web/page_key_map.h"

namespace velmyr::frontend::web {

KeyPress key_press_of(const PagePress& press) {
  const std::uint32_t m = press.modifiers;
  KeyPress p;
  // Usages beyond the keyboard page's range name no key the map knows.
  p.usage = press.usage <= 0xFF ? static_cast<HidUsage>(press.usage) : HidUsage::none;
  p.layout_key = press.layout_key;
  p.modifiers = {(m & kPageShift) != 0, (m & kPageCtrl) != 0, (m & kPageAlt) != 0, (m & kPageLeftAlt) != 0,
                 (m & kPageNumLock) != 0};
  if (press.character != 0) p.character = press.character;
  return p;
}

std::optional<screen::KeyEvent> map_page_press(const PagePress& press) {
  return map_key(key_press_of(press));
}

}  // namespace velmyr::frontend::web
