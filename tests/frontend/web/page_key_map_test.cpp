/*
 * Checks how a key press reported by the browser page becomes the character and scan code pair of
 * a KeyEvent. One test compares finished events from map_page_press, the other the KeyPress that
 * key_press_of builds from the same kind of input. A character of 0 in a PagePress means that the
 * key produced none.
 */
#include "frontend/web/page_key_map.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmyr::frontend::web {
namespace {

using screen::KeyEvent;

struct PressCase {
  const char* what;
  PagePress press;
  std::optional<KeyEvent> event;
};

// Presses as velmyr-keys.js reports them for a US layout unless said otherwise: KeyboardEvent.code's
// usage, the modifier bits, KeyboardEvent.key's character and its lower case.
TEST(PageKeyMap, PressesOfTheBrowser) {
  // Ctrl-C gives code 3 on the Cyrillic layout too, so there the key's position decides, not its
  // character. Alt with the left Alt bit drops the character and keeps the scan code; without that
  // bit it counts as AltGr and the typed @ survives. Usage 1E0h must not be shortened to a byte,
  // since E0h is the left Ctrl key.
  const PressCase cases[] = {
      {"+ on the main keyboard (Shift and =)", {0x2E, kPageShift, U'+', U'+'}, KeyEvent{'+', 0x0D}},
      {"keypad +", {0x57, kPageNumLock, U'+', U'+'}, KeyEvent{'+', 0x4E}},
      {"keypad 8 with Num Lock", {0x60, kPageNumLock, U'8', U'8'}, KeyEvent{'8', 0x48}},
      {"keypad 8 without Num Lock (ArrowUp)", {0x60, 0, 0, 0}, KeyEvent{0, 0x48}},
      {"8 on the main keyboard", {0x25, 0, U'8', U'8'}, KeyEvent{'8', 0x09}},
      {"Escape", {0x29, 0, 0, 0}, KeyEvent{27, 0x01}},
      {"Ctrl-C", {0x06, kPageCtrl, U'c', U'c'}, KeyEvent{3, 0x2E}},
      {"Ctrl-C on a Cyrillic layout", {0x06, kPageCtrl, U'\u0441', U'\u0441'}, KeyEvent{3, 0x2E}},
      {"left Alt-A", {0x04, kPageAlt | kPageLeftAlt, U'a', U'a'}, KeyEvent{0, 0x1E}},
      {"AltGr-Q typing @ on a German layout", {0x14, kPageAlt, U'@', U'@'}, KeyEvent{'@', 0x10}},
      {"F12", {0x45, 0, 0, 0}, KeyEvent{0, 0x86}},
      {"Shift alone", {0xE1, kPageShift, 0, 0}, std::nullopt},
      {"a character without a known key", {0, 0, U'\u00E9', U'\u00E9'}, KeyEvent{0x82, 0}},
      {"a dead key (no character yet)", {0x2F, 0, 0, 0}, std::nullopt},
      {"a usage beyond the keyboard page", {0x1E0, 0, U'x', U'x'}, KeyEvent{'x', 0}},
  };
  for (const PressCase& c : cases) {
    EXPECT_EQ(map_page_press(c.press), c.event) << c.what;
  }
}

TEST(PageKeyMap, ModifierBits) {
  const KeyPress p = key_press_of({0x04, kPageShift | kPageAlt | kPageNumLock, U'A', U'a'});
  EXPECT_EQ(p.usage, HidUsage::a);
  // The fields run Shift, Ctrl, Alt, left Alt, Num Lock, as this value and the one below show
  // together.
  EXPECT_EQ(p.modifiers, (Modifiers{true, false, true, false, true}));
  EXPECT_EQ(p.layout_key, U'a');
  EXPECT_EQ(p.character, U'A');
  EXPECT_EQ(key_press_of({0x04, kPageCtrl | kPageAlt | kPageLeftAlt, 0, 0}).modifiers,
            (Modifiers{false, true, true, true, false}));
  // The page's 0 has to become an empty optional, not the character U+0000.
  EXPECT_FALSE(key_press_of({0x29, 0, 0, 0}).character.has_value());
}

}  // namespace
}  // namespace velmyr::frontend::web
