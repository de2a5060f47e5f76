/*
 * Checks how a key press becomes a character and scan code pair, or no event, using tables of
 * named cases. The helpers build presses through key_press_of, the conversion from SDL's key
 * structure, and then attach the typed character, which SDL reports separately. Most tables go
 * through check, which compares map_key's answer with the expected event. Further tests check
 * which presses must wait for their character, and what poll_key returns once mapped events have
 * passed through the type-ahead.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/sdl/sdl_key_input.h"
#include "frontend/shared/key_map.h"
#include "support/whole_program.h"

namespace velmyr::frontend {
namespace {

using screen::KeyEvent;

constexpr std::uint16_t kNone = KMOD_NONE;
constexpr std::uint16_t kShift = KMOD_LSHIFT;
constexpr std::uint16_t kCtrl = KMOD_LCTRL;
// Left and right Alt are kept apart because right Alt types a character on the main keys, as with
// Q giving @, yet acts as Alt on F1.
constexpr std::uint16_t kAlt = KMOD_LALT;
constexpr std::uint16_t kAltGr = KMOD_RALT;
constexpr std::uint16_t kNum = KMOD_NUM;

// The key a US layout puts on a physical key.
SDL_Keycode us_key(SDL_Scancode s) {
  // SDL's letter scancodes are consecutive, so C, two after A, gives 'a' + 2 = 'c'. Keycodes for
  // letters are lower case whatever the Shift state.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'a' + (s - SDL_SCANCODE_A);
  // The digit scancodes run from 1 to 9 with 0 after 9, so 0 needs its own case below.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
  switch (s) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_MINUS:
      return '-';
    case SDL_SCANCODE_EQUALS:
      return '=';
    case SDL_SCANCODE_LEFTBRACKET:
      return '[';
    case SDL_SCANCODE_RIGHTBRACKET:
      return ']';
    case SDL_SCANCODE_BACKSLASH:
      return '\\';
    case SDL_SCANCODE_SEMICOLON:
      return ';';
    case SDL_SCANCODE_APOSTROPHE:
      return '\'';
    case SDL_SCANCODE_GRAVE:
      return '`';
    case SDL_SCANCODE_COMMA:
      return ',';
    case SDL_SCANCODE_PERIOD:
      return '.';
    case SDL_SCANCODE_SLASH:
      return '/';
    case SDL_SCANCODE_SPACE:
      return ' ';
    case SDL_SCANCODE_RETURN:
      return SDLK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return SDLK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return SDLK_BACKSPACE;
    case SDL_SCANCODE_TAB:
      return SDLK_TAB;
    default:
      // Keys without a character, such as F1 or the arrows, get a keycode made from the scancode,
      // which is how SDL defines theirs.
      return SDL_SCANCODE_TO_KEYCODE(s);
  }
}

// A press on a layout that puts `layout_key` on the physical key s, as the SDL adapter gives it to
// the key map.
KeyPress on_layout(SDL_Scancode s, SDL_Keycode layout_key, std::uint16_t mods,
                   std::optional<char32_t> typed) {
  SDL_Keysym keysym{};
  keysym.scancode = s;
  keysym.sym = layout_key;
  keysym.mod = mods;
  // Going through the adapter's own conversion means these cases also cover how it reads SDL's
  // modifier bits and keycodes.
  KeyPress press = key_press_of(keysym);
  // The key structure carries no typed character, so it is set afterwards; nullopt stands for a
  // press whose text has not arrived or that has none.
  press.character = typed;
  return press;
}

// A press on a US layout.
KeyPress key(SDL_Scancode s, std::uint16_t mods = kNone, std::optional<char32_t> typed = std::nullopt) {
  return on_layout(s, us_key(s), mods, typed);
}

// An empty event means that nothing is handed over. That differs from KeyEvent{0, 0}, which is a
// real event, the one for Ctrl-Break.
struct MapCase {
  const char* name;
  KeyPress press;
  std::optional<KeyEvent> event;
};

void check(const std::vector<MapCase>& cases) {
  for (const MapCase& c : cases) {
    const std::optional<KeyEvent> got = map_key(c.press);
    // Fatal, so the expected event is not dereferenced below when it is empty. The failure leaves
    // check at once, and the remaining cases of that table are not run.
    ASSERT_EQ(got.has_value(), c.event.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(got->char_code, c.event->char_code) << c.name;
      EXPECT_EQ(got->scan_code, c.event->scan_code) << c.name;
    }
  }
}

// For typing keys the character decides char_code and the physical position decides scan_code. The
// German plus key gives '+' with 0x1B, while the US one gives '+' with 0x0D.
TEST(KeyMap, CharactersFollowTheLayoutWithThePhysicalScanCode) {
  // Characters are converted to the code page, not passed as Unicode: é, U+00E9, becomes 0x82, and
  // € has no place there and so gives no event. A missing character also gives none, while a
  // character without a known key keeps scan code 0.
  check({
      {"a", key(SDL_SCANCODE_A, kNone, U'a'), KeyEvent{'a', 0x1E}},
      {"Shift-a", key(SDL_SCANCODE_A, kShift, U'A'), KeyEvent{'A', 0x1E}},
      {"8 on the top row", key(SDL_SCANCODE_8, kNone, U'8'), KeyEvent{'8', 0x09}},
      {"US plus is Shift with =", key(SDL_SCANCODE_EQUALS, kShift, U'+'), KeyEvent{'+', 0x0D}},
      {"US minus", key(SDL_SCANCODE_MINUS, kNone, U'-'), KeyEvent{'-', 0x0C}},
      {"US period and comma", key(SDL_SCANCODE_PERIOD, kNone, U'.'), KeyEvent{'.', 0x34}},
      {"comma", key(SDL_SCANCODE_COMMA, kNone, U','), KeyEvent{',', 0x33}},
      {"German plus key", on_layout(SDL_SCANCODE_RIGHTBRACKET, '+', kNone, U'+'), KeyEvent{'+', 0x1B}},
      {"French 8 needs Shift", on_layout(SDL_SCANCODE_8, '_', kShift, U'8'), KeyEvent{'8', 0x09}},
      {"French e acute", on_layout(SDL_SCANCODE_2, 0xE9, kNone, U'é'), KeyEvent{0x82, 0x03}},
      {"AltGr types the layout's third character", on_layout(SDL_SCANCODE_Q, 'q', kAltGr, U'@'),
       KeyEvent{'@', 0x10}},
      {"a character outside the code page", on_layout(SDL_SCANCODE_E, 'e', kAltGr, U'€'), std::nullopt},
      {"superscript two is code 253", on_layout(SDL_SCANCODE_GRAVE, 0xB2, kNone, U'²'), KeyEvent{0xFD, 0x29}},
      {"space", key(SDL_SCANCODE_SPACE, kNone, U' '), KeyEvent{' ', 0x39}},
      {"the 102nd key", on_layout(SDL_SCANCODE_NONUSBACKSLASH, '<', kNone, U'<'), KeyEvent{'<', 0x56}},
      {"Num Lock does not change the main keys", key(SDL_SCANCODE_5, kNum, U'5'), KeyEvent{'5', 0x06}},
      {"a typing key before its character has arrived", key(SDL_SCANCODE_A), std::nullopt},
      {"text without a key (an input method)", key(SDL_SCANCODE_UNKNOWN, kNone, U'x'), KeyEvent{'x', 0}},
  });
}

// These keys need no typed character, so the presses carry none. Modifiers change the result key
// by key: Ctrl turns Enter from 13 into 10, Alt sets its character to 0 but keeps scan code 0x1C,
// and Shift leaves Escape as it is but clears Tab's character.
TEST(KeyMap, CommandKeys) {
  check({
      {"Escape", key(SDL_SCANCODE_ESCAPE), KeyEvent{27, 0x01}},
      {"Enter", key(SDL_SCANCODE_RETURN), KeyEvent{13, 0x1C}},
      {"Backspace", key(SDL_SCANCODE_BACKSPACE), KeyEvent{8, 0x0E}},
      {"Tab", key(SDL_SCANCODE_TAB), KeyEvent{9, 0x0F}},
      {"Shift-Tab", key(SDL_SCANCODE_TAB, kShift), KeyEvent{0, 0x0F}},
      {"Ctrl-Tab", key(SDL_SCANCODE_TAB, kCtrl), KeyEvent{0, 0x94}},
      {"Ctrl-Enter", key(SDL_SCANCODE_RETURN, kCtrl), KeyEvent{10, 0x1C}},
      {"Ctrl-Backspace", key(SDL_SCANCODE_BACKSPACE, kCtrl), KeyEvent{0x7F, 0x0E}},
      {"Alt-Escape", key(SDL_SCANCODE_ESCAPE, kAlt), KeyEvent{0, 0x01}},
      {"Alt-Enter", key(SDL_SCANCODE_RETURN, kAlt), KeyEvent{0, 0x1C}},
      {"Alt-Backspace", key(SDL_SCANCODE_BACKSPACE, kAlt), KeyEvent{0, 0x0E}},
      {"Shift-Escape", key(SDL_SCANCODE_ESCAPE, kShift), KeyEvent{27, 0x01}},
  });
}

// Ctrl with a letter gives the letter's place in the alphabet, so C gives 3 and Z gives 26, with
// or without Shift. The scan code remains that of the physical key: A on a French layout gives 1
// with 0x10, the position of the US Q.
TEST(KeyMap, CtrlCombinations) {
  // A layout key that is not a Latin letter, such as Cyrillic 0x441, falls back to the US letter
  // at that position. Ctrl-2 and Ctrl-Break both have character 0, so only the scan code, 0x03
  // against 0, tells them apart.
  check({
      {"Ctrl-C", key(SDL_SCANCODE_C, kCtrl), KeyEvent{3, 0x2E}},
      {"Ctrl-A", key(SDL_SCANCODE_A, kCtrl), KeyEvent{1, 0x1E}},
      {"Ctrl-Z", key(SDL_SCANCODE_Z, kCtrl), KeyEvent{26, 0x2C}},
      {"Ctrl-Shift-C", key(SDL_SCANCODE_C, kCtrl | kShift), KeyEvent{3, 0x2E}},
      {"right Ctrl", key(SDL_SCANCODE_C, KMOD_RCTRL), KeyEvent{3, 0x2E}},
      {"Ctrl with the layout's letter (French A)", on_layout(SDL_SCANCODE_Q, 'a', kCtrl, std::nullopt),
       KeyEvent{1, 0x10}},
      {"Ctrl on a Cyrillic layout uses the Latin letter",
       on_layout(SDL_SCANCODE_C, 0x441, kCtrl, std::nullopt), KeyEvent{3, 0x2E}},
      {"Ctrl-2 is the null character", key(SDL_SCANCODE_2, kCtrl), KeyEvent{0, 0x03}},
      {"Ctrl-6", key(SDL_SCANCODE_6, kCtrl), KeyEvent{0x1E, 0x07}},
      {"Ctrl-minus", key(SDL_SCANCODE_MINUS, kCtrl), KeyEvent{0x1F, 0x0C}},
      {"Ctrl-[", key(SDL_SCANCODE_LEFTBRACKET, kCtrl), KeyEvent{0x1B, 0x1A}},
      {"Ctrl-]", key(SDL_SCANCODE_RIGHTBRACKET, kCtrl), KeyEvent{0x1D, 0x1B}},
      {"Ctrl-backslash", key(SDL_SCANCODE_BACKSLASH, kCtrl), KeyEvent{0x1C, 0x2B}},
      {"Ctrl-space", key(SDL_SCANCODE_SPACE, kCtrl), KeyEvent{' ', 0x39}},
      {"Ctrl-semicolon has no code", key(SDL_SCANCODE_SEMICOLON, kCtrl), std::nullopt},
      {"Ctrl-1 has no code", key(SDL_SCANCODE_1, kCtrl), std::nullopt},
      {"Ctrl-Break is the break event", key(SDL_SCANCODE_PAUSE, kCtrl), KeyEvent{0, 0}},
      {"Pause alone", key(SDL_SCANCODE_PAUSE), std::nullopt},
  });
}

// Alt clears the character, so the scan code alone must identify the key. For letters it therefore
// follows the layout's letter: French A gives 0x1E, the code of A, where Ctrl would keep the
// physical 0x10.
TEST(KeyMap, AltCombinations) {
  // The top row goes by position, whatever the layout prints there, and counts up from 0x78: 9
  // gives 0x78 + 8 = 0x80, then 0, minus and equals follow with 0x81 to 0x83. Alt takes precedence
  // when Ctrl is held as well.
  check({
      {"Alt-A", key(SDL_SCANCODE_A, kAlt), KeyEvent{0, 0x1E}},
      {"Alt-Q", key(SDL_SCANCODE_Q, kAlt), KeyEvent{0, 0x10}},
      {"Alt-P", key(SDL_SCANCODE_P, kAlt), KeyEvent{0, 0x19}},
      {"Alt-L", key(SDL_SCANCODE_L, kAlt), KeyEvent{0, 0x26}},
      {"Alt-Z", key(SDL_SCANCODE_Z, kAlt), KeyEvent{0, 0x2C}},
      {"Alt-M", key(SDL_SCANCODE_M, kAlt), KeyEvent{0, 0x32}},
      {"Alt-Shift-A", key(SDL_SCANCODE_A, kAlt | kShift), KeyEvent{0, 0x1E}},
      {"Alt-Ctrl-A: Alt wins", key(SDL_SCANCODE_A, kAlt | kCtrl), KeyEvent{0, 0x1E}},
      {"Alt with the layout's letter (French A)", on_layout(SDL_SCANCODE_Q, 'a', kAlt, std::nullopt),
       KeyEvent{0, 0x1E}},
      {"Alt on a Cyrillic layout uses the Latin letter", on_layout(SDL_SCANCODE_F, 0x430, kAlt, std::nullopt),
       KeyEvent{0, 0x21}},
      {"Alt-1", key(SDL_SCANCODE_1, kAlt), KeyEvent{0, 0x78}},
      {"Alt-9", key(SDL_SCANCODE_9, kAlt), KeyEvent{0, 0x80}},
      {"Alt-0", key(SDL_SCANCODE_0, kAlt), KeyEvent{0, 0x81}},
      {"Alt-minus", key(SDL_SCANCODE_MINUS, kAlt), KeyEvent{0, 0x82}},
      {"Alt-equals", key(SDL_SCANCODE_EQUALS, kAlt), KeyEvent{0, 0x83}},
      {"Alt-digit by position on a French layout", on_layout(SDL_SCANCODE_1, '&', kAlt, std::nullopt),
       KeyEvent{0, 0x78}},
      {"Alt-comma carries its scan code", key(SDL_SCANCODE_COMMA, kAlt), KeyEvent{0, 0x33}},
  });
}

// The character is 0 and the modifier selects a run of ten scan codes for F1 to F10, starting at
// 0x3B plain, 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt. Ctrl-F10 is thus 0x5E + 9 = 0x67.
TEST(KeyMap, FunctionKeys) {
  // F11 and F12 lie outside those runs, in pairs starting at 0x85, 0x87, 0x89 and 0x8B in the same
  // modifier order. With Ctrl and Shift together, Ctrl's run is used.
  check({
      {"F1", key(SDL_SCANCODE_F1), KeyEvent{0, 0x3B}},
      {"F5", key(SDL_SCANCODE_F5), KeyEvent{0, 0x3F}},
      {"F10", key(SDL_SCANCODE_F10), KeyEvent{0, 0x44}},
      {"F11", key(SDL_SCANCODE_F11), KeyEvent{0, 0x85}},
      {"F12", key(SDL_SCANCODE_F12), KeyEvent{0, 0x86}},
      {"Shift-F1", key(SDL_SCANCODE_F1, kShift), KeyEvent{0, 0x54}},
      {"Shift-F10", key(SDL_SCANCODE_F10, kShift), KeyEvent{0, 0x5D}},
      {"Ctrl-F1", key(SDL_SCANCODE_F1, kCtrl), KeyEvent{0, 0x5E}},
      {"Ctrl-F10", key(SDL_SCANCODE_F10, kCtrl), KeyEvent{0, 0x67}},
      {"Alt-F1", key(SDL_SCANCODE_F1, kAlt), KeyEvent{0, 0x68}},
      {"Alt-F10", key(SDL_SCANCODE_F10, kAlt), KeyEvent{0, 0x71}},
      {"right Alt counts as Alt here", key(SDL_SCANCODE_F1, kAltGr), KeyEvent{0, 0x68}},
      {"Shift-F11", key(SDL_SCANCODE_F11, kShift), KeyEvent{0, 0x87}},
      {"Shift-F12", key(SDL_SCANCODE_F12, kShift), KeyEvent{0, 0x88}},
      {"Ctrl-F11", key(SDL_SCANCODE_F11, kCtrl), KeyEvent{0, 0x89}},
      {"Ctrl-F12", key(SDL_SCANCODE_F12, kCtrl), KeyEvent{0, 0x8A}},
      {"Alt-F11", key(SDL_SCANCODE_F11, kAlt), KeyEvent{0, 0x8B}},
      {"Alt-F12", key(SDL_SCANCODE_F12, kAlt), KeyEvent{0, 0x8C}},
      {"Ctrl-Shift-F1: Ctrl wins", key(SDL_SCANCODE_F1, kCtrl | kShift), KeyEvent{0, 0x5E}},
      {"F13 is not a PC key", key(SDL_SCANCODE_F13), std::nullopt},
  });
}

// Character 0xE0 separates these keys from their keypad twins, which share the scan code but have
// character 0: Up is {0xE0, 0x48}, keypad 8 without Num Lock {0, 0x48}.
TEST(KeyMap, EditingBlock) {
  // With Ctrl or Alt the character becomes 0 and the scan code itself changes, so Ctrl-Left is
  // 0x73 rather than 0x4B. Shift and Num Lock have no effect on the block.
  check({
      {"Home", key(SDL_SCANCODE_HOME), KeyEvent{0xE0, 0x47}},
      {"Up", key(SDL_SCANCODE_UP), KeyEvent{0xE0, 0x48}},
      {"PgUp", key(SDL_SCANCODE_PAGEUP), KeyEvent{0xE0, 0x49}},
      {"Left", key(SDL_SCANCODE_LEFT), KeyEvent{0xE0, 0x4B}},
      {"Right", key(SDL_SCANCODE_RIGHT), KeyEvent{0xE0, 0x4D}},
      {"End", key(SDL_SCANCODE_END), KeyEvent{0xE0, 0x4F}},
      {"Down", key(SDL_SCANCODE_DOWN), KeyEvent{0xE0, 0x50}},
      {"PgDn", key(SDL_SCANCODE_PAGEDOWN), KeyEvent{0xE0, 0x51}},
      {"Ins", key(SDL_SCANCODE_INSERT), KeyEvent{0xE0, 0x52}},
      {"Del", key(SDL_SCANCODE_DELETE), KeyEvent{0xE0, 0x53}},
      {"Shift-Up", key(SDL_SCANCODE_UP, kShift), KeyEvent{0xE0, 0x48}},
      {"Num Lock leaves the block alone", key(SDL_SCANCODE_LEFT, kNum), KeyEvent{0xE0, 0x4B}},
      {"Ctrl-Left", key(SDL_SCANCODE_LEFT, kCtrl), KeyEvent{0, 0x73}},
      {"Ctrl-Right", key(SDL_SCANCODE_RIGHT, kCtrl), KeyEvent{0, 0x74}},
      {"Ctrl-End", key(SDL_SCANCODE_END, kCtrl), KeyEvent{0, 0x75}},
      {"Ctrl-PgDn", key(SDL_SCANCODE_PAGEDOWN, kCtrl), KeyEvent{0, 0x76}},
      {"Ctrl-Home", key(SDL_SCANCODE_HOME, kCtrl), KeyEvent{0, 0x77}},
      {"Ctrl-PgUp", key(SDL_SCANCODE_PAGEUP, kCtrl), KeyEvent{0, 0x84}},
      {"Alt-Up", key(SDL_SCANCODE_UP, kAlt), KeyEvent{0, 0x98}},
  });
}

// Keypad presses are mapped without typed text; Num Lock and Shift decide between digit and
// movement. A digit results when exactly one of the two is on, so Num Lock with Shift gives
// movement again.
TEST(KeyMap, Keypad) {
  // The operators ignore Num Lock. Divide and Enter have 0xE0 as the scan code, which keeps keypad
  // Enter, {13, 0xE0}, apart from the main one, {13, 0x1C}. Ctrl overrides the digit even with Num
  // Lock on, and Alt with a digit gives no event.
  check({
      {"keypad 8, Num Lock on", key(SDL_SCANCODE_KP_8, kNum), KeyEvent{'8', 0x48}},
      {"keypad 8, Num Lock off", key(SDL_SCANCODE_KP_8), KeyEvent{0, 0x48}},
      {"Shift inverts Num Lock (on)", key(SDL_SCANCODE_KP_8, kNum | kShift), KeyEvent{0, 0x48}},
      {"Shift inverts Num Lock (off)", key(SDL_SCANCODE_KP_8, kShift), KeyEvent{'8', 0x48}},
      {"keypad 7 Home", key(SDL_SCANCODE_KP_7), KeyEvent{0, 0x47}},
      {"keypad 9 PgUp", key(SDL_SCANCODE_KP_9), KeyEvent{0, 0x49}},
      {"keypad 4 Left", key(SDL_SCANCODE_KP_4), KeyEvent{0, 0x4B}},
      {"keypad 5", key(SDL_SCANCODE_KP_5), KeyEvent{0, 0x4C}},
      {"keypad 6 Right", key(SDL_SCANCODE_KP_6), KeyEvent{0, 0x4D}},
      {"keypad 1 End", key(SDL_SCANCODE_KP_1), KeyEvent{0, 0x4F}},
      {"keypad 2 Down", key(SDL_SCANCODE_KP_2), KeyEvent{0, 0x50}},
      {"keypad 3 PgDn", key(SDL_SCANCODE_KP_3), KeyEvent{0, 0x51}},
      {"keypad 0 Ins", key(SDL_SCANCODE_KP_0), KeyEvent{0, 0x52}},
      {"keypad point Del", key(SDL_SCANCODE_KP_PERIOD), KeyEvent{0, 0x53}},
      {"keypad 4 digit", key(SDL_SCANCODE_KP_4, kNum), KeyEvent{'4', 0x4B}},
      {"keypad 5 digit", key(SDL_SCANCODE_KP_5, kNum), KeyEvent{'5', 0x4C}},
      {"keypad 6 digit", key(SDL_SCANCODE_KP_6, kNum), KeyEvent{'6', 0x4D}},
      {"keypad 0 digit", key(SDL_SCANCODE_KP_0, kNum), KeyEvent{'0', 0x52}},
      {"keypad point", key(SDL_SCANCODE_KP_PERIOD, kNum), KeyEvent{'.', 0x53}},
      {"keypad plus", key(SDL_SCANCODE_KP_PLUS), KeyEvent{'+', 0x4E}},
      {"keypad plus, Num Lock on", key(SDL_SCANCODE_KP_PLUS, kNum), KeyEvent{'+', 0x4E}},
      {"keypad minus", key(SDL_SCANCODE_KP_MINUS), KeyEvent{'-', 0x4A}},
      {"keypad times", key(SDL_SCANCODE_KP_MULTIPLY), KeyEvent{'*', 0x37}},
      {"keypad divide", key(SDL_SCANCODE_KP_DIVIDE), KeyEvent{'/', 0xE0}},
      {"keypad Enter", key(SDL_SCANCODE_KP_ENTER), KeyEvent{13, 0xE0}},
      {"Ctrl-keypad 4 is Ctrl-Left", key(SDL_SCANCODE_KP_4, kCtrl | kNum), KeyEvent{0, 0x73}},
      {"Alt-keypad digits compose nothing", key(SDL_SCANCODE_KP_8, kAlt | kNum), std::nullopt},
  });
}

// Modifier keys are tested with their own bit already set, so the bit alone must not produce an
// event. The unknown key is refused because of Ctrl: the same press without it passes its 'x' on
// with scan code 0.
TEST(KeyMap, KeysNotHandedOver) {
  check({
      {"Print Screen", key(SDL_SCANCODE_PRINTSCREEN), std::nullopt},
      {"Ctrl-Print Screen", key(SDL_SCANCODE_PRINTSCREEN, kCtrl), std::nullopt},
      {"left Shift", key(SDL_SCANCODE_LSHIFT, kShift), std::nullopt},
      {"right Ctrl", key(SDL_SCANCODE_RCTRL, KMOD_RCTRL), std::nullopt},
      {"left Alt", key(SDL_SCANCODE_LALT, kAlt), std::nullopt},
      {"AltGr", key(SDL_SCANCODE_RALT, kAltGr), std::nullopt},
      {"Windows key", key(SDL_SCANCODE_LGUI, KMOD_LGUI), std::nullopt},
      {"Caps Lock", key(SDL_SCANCODE_CAPSLOCK, KMOD_CAPS), std::nullopt},
      {"Num Lock", key(SDL_SCANCODE_NUMLOCKCLEAR, kNum), std::nullopt},
      {"Scroll Lock", key(SDL_SCANCODE_SCROLLLOCK), std::nullopt},
      {"an unknown key with Ctrl", key(SDL_SCANCODE_UNKNOWN, kCtrl, U'x'), std::nullopt},
  });
}

// A wrong answer here breaks the pairing of presses and text: a typing key that does not wait
// loses its character, and a command key that waits is held for text that may not come.
TEST(KeyMap, WhichPressesWaitForTheirCharacter) {
  struct Case {
    const char* name;
    KeyPress press;
    bool waits;
  };
  // Right Alt still waits because it can type a character, whereas left Alt and Ctrl do not.
  // Unknown keys wait, since a layout may put a character on them. The keypad does not wait
  // although SDL can send text for it, as its character is already known from the press.
  const Case cases[] = {
      {"letter", key(SDL_SCANCODE_A), true},
      {"shifted letter", key(SDL_SCANCODE_A, kShift), true},
      {"AltGr letter", key(SDL_SCANCODE_Q, kAltGr), true},
      {"space", key(SDL_SCANCODE_SPACE), true},
      {"an unknown key", key(SDL_SCANCODE_INTERNATIONAL3), true},
      {"Alt letter", key(SDL_SCANCODE_A, kAlt), false},
      {"Ctrl letter", key(SDL_SCANCODE_A, kCtrl), false},
      {"keypad digit", key(SDL_SCANCODE_KP_8, kNum), false},
      {"keypad plus", key(SDL_SCANCODE_KP_PLUS), false},
      {"Escape", key(SDL_SCANCODE_ESCAPE), false},
      {"Enter", key(SDL_SCANCODE_RETURN), false},
      {"F1", key(SDL_SCANCODE_F1), false},
      {"Up", key(SDL_SCANCODE_UP), false},
      {"Shift alone", key(SDL_SCANCODE_LSHIFT, kShift), false},
      {"Pause", key(SDL_SCANCODE_PAUSE), false},
      {"Print Screen", key(SDL_SCANCODE_PRINTSCREEN), false},
  };
  for (const Case& c : cases) EXPECT_EQ(types_layout_character(c.press), c.waits) << c.name;
}

// The mapped events through the type-ahead and poll_key, as the explorer receives them.
class KeyMapThroughPolling : public velmyr::testing::ProgramTest {};

// Mapping and polling each have rules of their own, and this test covers the two together.
// Alt-Enter, for example, has a mapped event, {0, 0x1C}, but polling drops it and returns an empty
// text.
TEST_F(KeyMapThroughPolling, KeyTexts) {
  using std::string;
  struct Case {
    const char* name;
    std::vector<KeyPress> presses;
    // One expected text per call of poll_key, which need not be one per press: Ctrl-Break followed
    // by 5 is a single poll that returns "5".
    std::vector<string> polls;
  };
  // Keys without a character arrive as two bytes, a null and the scan code. These strings are
  // built with an explicit length, since a plain literal would end at the null. Up from the
  // editing block reads the same as keypad 8 without Num Lock, so the 0xE0 mark is gone after
  // polling.
  const Case cases[] = {
      {"8 on the top row", {key(SDL_SCANCODE_8, kNone, U'8')}, {"8"}},
      {"keypad 8 with Num Lock", {key(SDL_SCANCODE_KP_8, kNum)}, {"8"}},
      {"keypad 8 without Num Lock", {key(SDL_SCANCODE_KP_8)}, {string("\0\x48", 2)}},
      {"plus from Shift and =", {key(SDL_SCANCODE_EQUALS, kShift, U'+')}, {"+"}},
      {"keypad plus and minus", {key(SDL_SCANCODE_KP_PLUS), key(SDL_SCANCODE_KP_MINUS)}, {"+", "-"}},
      {"Escape", {key(SDL_SCANCODE_ESCAPE)}, {"\x1b"}},
      {"F1", {key(SDL_SCANCODE_F1)}, {string("\0\x3b", 2)}},
      {"F12", {key(SDL_SCANCODE_F12)}, {string("\0\x86", 2)}},
      {"Alt-A", {key(SDL_SCANCODE_A, kAlt)}, {string("\0\x1e", 2)}},
      {"Shift-Tab", {key(SDL_SCANCODE_TAB, kShift)}, {string("\0\x0f", 2)}},
      {"Alt-Enter is dropped", {key(SDL_SCANCODE_RETURN, kAlt)}, {""}},
      {"Alt-Backspace is dropped", {key(SDL_SCANCODE_BACKSPACE, kAlt)}, {""}},
      {"Ctrl-Break alone", {key(SDL_SCANCODE_PAUSE, kCtrl)}, {""}},
      {"Ctrl-Break then 5", {key(SDL_SCANCODE_PAUSE, kCtrl), key(SDL_SCANCODE_5, kNone, U'5')}, {"5"}},
      {"Ctrl-C", {key(SDL_SCANCODE_C, kCtrl)}, {"\x03"}},
      {"Up from the editing block", {key(SDL_SCANCODE_UP)}, {string("\0\x48", 2)}},
      {"Ctrl-Left", {key(SDL_SCANCODE_LEFT, kCtrl)}, {string("\0\x73", 2)}},
      {"superscript two (253) is never read", {on_layout(SDL_SCANCODE_GRAVE, 0xB2, kNone, U'²')}, {""}},
      {"keypad Enter", {key(SDL_SCANCODE_KP_ENTER)}, {"\r"}},
  };
  for (const Case& c : cases) {
    // Starting again for each case keeps events left over from a failed one out of the next.
    start_afresh();
    for (const KeyPress& p : c.presses) {
      // A press that maps to nothing queues nothing, just as check's empty events describe.
      if (const std::optional<KeyEvent> e = map_key(p)) screen::push_key_event(machine().keyboard, *e);
    }
    for (const string& expected : c.polls)
      EXPECT_EQ(string(screen::poll_key(machine()).view()), expected) << c.name;
    // An empty poll alone would not show whether an event was dropped or is still queued; this
    // confirms that it was taken out.
    EXPECT_FALSE(screen::key_event_waiting(machine().keyboard)) << c.name;
  }
}

}  // namespace
}  // namespace velmyr::frontend
