#include "platform/key_map.h"

#include <array>

#include "platform/code_page_437.h"

namespace velmyr::platform {

namespace {

using screen::KeyEvent;

// Marks a key of the separate cursor and editing block, as an enhanced keyboard reports it.
constexpr std::uint8_t kEnhancedMark = 0xE0;

// The keys of the main block that type characters, with their PC scan codes (the physical position).
struct TypingKey {
  SDL_Scancode scancode;
  std::uint8_t scan;
};

constexpr std::array<TypingKey, 49> kTypingKeys = {{
    {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_2, 0x03},           {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},         {SDL_SCANCODE_5, 0x06},           {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},         {SDL_SCANCODE_8, 0x09},           {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_MINUS, 0x0C},       {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_W, 0x11},           {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},         {SDL_SCANCODE_T, 0x14},           {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},         {SDL_SCANCODE_I, 0x17},           {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},         {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_S, 0x1F},           {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},         {SDL_SCANCODE_G, 0x22},           {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},         {SDL_SCANCODE_K, 0x25},           {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},  {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},   {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},         {SDL_SCANCODE_C, 0x2E},           {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},         {SDL_SCANCODE_N, 0x31},           {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},     {SDL_SCANCODE_PERIOD, 0x34},      {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_SPACE, 0x39},
}};

// The 102nd key, between left Shift and Z on international keyboards.
constexpr TypingKey kKey102 = {SDL_SCANCODE_NONUSBACKSLASH, 0x56};

// Ctrl with a typing key that is not a letter: the control characters of the PC keyboard.
struct ControlKey {
  SDL_Scancode scancode;
  KeyEvent event;
};

constexpr std::array<ControlKey, 7> kControlKeys = {{
    {SDL_SCANCODE_2, {0x00, 0x03}},  // the null character
    {SDL_SCANCODE_6, {0x1E, 0x07}},
    {SDL_SCANCODE_MINUS, {0x1F, 0x0C}},
    {SDL_SCANCODE_LEFTBRACKET, {0x1B, 0x1A}},
    {SDL_SCANCODE_RIGHTBRACKET, {0x1D, 0x1B}},
    {SDL_SCANCODE_BACKSLASH, {0x1C, 0x2B}},
    {SDL_SCANCODE_SPACE, {0x20, 0x39}},
}};

// Function keys: the scan code alone, with Shift, with Ctrl and with Alt.
struct FunctionKey {
  SDL_Scancode scancode;
  std::array<std::uint8_t, 4> scans;
};

constexpr std::array<FunctionKey, 12> kFunctionKeys = {{
    {SDL_SCANCODE_F1, {0x3B, 0x54, 0x5E, 0x68}},
    {SDL_SCANCODE_F2, {0x3C, 0x55, 0x5F, 0x69}},
    {SDL_SCANCODE_F3, {0x3D, 0x56, 0x60, 0x6A}},
    {SDL_SCANCODE_F4, {0x3E, 0x57, 0x61, 0x6B}},
    {SDL_SCANCODE_F5, {0x3F, 0x58, 0x62, 0x6C}},
    {SDL_SCANCODE_F6, {0x40, 0x59, 0x63, 0x6D}},
    {SDL_SCANCODE_F7, {0x41, 0x5A, 0x64, 0x6E}},
    {SDL_SCANCODE_F8, {0x42, 0x5B, 0x65, 0x6F}},
    {SDL_SCANCODE_F9, {0x43, 0x5C, 0x66, 0x70}},
    {SDL_SCANCODE_F10, {0x44, 0x5D, 0x67, 0x71}},
    {SDL_SCANCODE_F11, {0x85, 0x87, 0x89, 0x8B}},
    {SDL_SCANCODE_F12, {0x86, 0x88, 0x8A, 0x8C}},
}};

// The cursor and editing block: its scan code (with the enhanced mark), with Ctrl and with Alt.
struct EditingKey {
  SDL_Scancode scancode;
  std::uint8_t scan;
  std::uint8_t ctrl_scan;
  std::uint8_t alt_scan;
};

constexpr std::array<EditingKey, 10> kEditingKeys = {{
    {SDL_SCANCODE_HOME, 0x47, 0x77, 0x97},
    {SDL_SCANCODE_UP, 0x48, 0x8D, 0x98},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x84, 0x99},
    {SDL_SCANCODE_LEFT, 0x4B, 0x73, 0x9B},
    {SDL_SCANCODE_RIGHT, 0x4D, 0x74, 0x9D},
    {SDL_SCANCODE_END, 0x4F, 0x75, 0x9F},
    {SDL_SCANCODE_DOWN, 0x50, 0x91, 0xA0},
    {SDL_SCANCODE_PAGEDOWN, 0x51, 0x76, 0xA1},
    {SDL_SCANCODE_INSERT, 0x52, 0x92, 0xA2},
    {SDL_SCANCODE_DELETE, 0x53, 0x93, 0xA3},
}};

// Keypad digits and point: the character with Num Lock on, the cursor scan code with it off, and the
// Ctrl form (which does not depend on Num Lock).
struct KeypadKey {
  SDL_Scancode scancode;
  char character;
  std::uint8_t scan;
  std::uint8_t ctrl_scan;
};

constexpr std::array<KeypadKey, 11> kKeypadKeys = {{
    {SDL_SCANCODE_KP_7, '7', 0x47, 0x77},
    {SDL_SCANCODE_KP_8, '8', 0x48, 0x8D},
    {SDL_SCANCODE_KP_9, '9', 0x49, 0x84},
    {SDL_SCANCODE_KP_4, '4', 0x4B, 0x73},
    {SDL_SCANCODE_KP_5, '5', 0x4C, 0x8F},
    {SDL_SCANCODE_KP_6, '6', 0x4D, 0x74},
    {SDL_SCANCODE_KP_1, '1', 0x4F, 0x75},
    {SDL_SCANCODE_KP_2, '2', 0x50, 0x91},
    {SDL_SCANCODE_KP_3, '3', 0x51, 0x76},
    {SDL_SCANCODE_KP_0, '0', 0x52, 0x92},
    {SDL_SCANCODE_KP_PERIOD, '.', 0x53, 0x93},
}};

// Keypad operators and Enter: the same character whatever Num Lock says.
constexpr std::array<ControlKey, 5> kKeypadOperators = {{
    {SDL_SCANCODE_KP_DIVIDE, {'/', kEnhancedMark}},
    {SDL_SCANCODE_KP_MULTIPLY, {'*', 0x37}},
    {SDL_SCANCODE_KP_MINUS, {'-', 0x4A}},
    {SDL_SCANCODE_KP_PLUS, {'+', 0x4E}},
    {SDL_SCANCODE_KP_ENTER, {13, kEnhancedMark}},
}};

// Keys with a fixed character: alone (or with Shift), with Ctrl and with Alt.
struct CommandKey {
  SDL_Scancode scancode;
  KeyEvent plain;
  KeyEvent shifted;
  KeyEvent ctrl;
  KeyEvent alt;
};

constexpr std::array<CommandKey, 4> kCommandKeys = {{
    {SDL_SCANCODE_ESCAPE, {27, 0x01}, {27, 0x01}, {27, 0x01}, {0, 0x01}},
    {SDL_SCANCODE_RETURN, {13, 0x1C}, {13, 0x1C}, {10, 0x1C}, {0, 0x1C}},
    {SDL_SCANCODE_BACKSPACE, {8, 0x0E}, {8, 0x0E}, {0x7F, 0x0E}, {0, 0x0E}},
    {SDL_SCANCODE_TAB, {9, 0x0F}, {0, 0x0F}, {0, 0x94}, {0, 0xA5}},
}};

// Alt with a key of the top row: its own scan codes, 78h (Alt-1) to 83h (Alt-equals).
constexpr std::array<TypingKey, 12> kAltTopRow = {{
    {SDL_SCANCODE_1, 0x78},
    {SDL_SCANCODE_2, 0x79},
    {SDL_SCANCODE_3, 0x7A},
    {SDL_SCANCODE_4, 0x7B},
    {SDL_SCANCODE_5, 0x7C},
    {SDL_SCANCODE_6, 0x7D},
    {SDL_SCANCODE_7, 0x7E},
    {SDL_SCANCODE_8, 0x7F},
    {SDL_SCANCODE_9, 0x80},
    {SDL_SCANCODE_0, 0x81},
    {SDL_SCANCODE_MINUS, 0x82},
    {SDL_SCANCODE_EQUALS, 0x83},
}};

template <class Table>
auto find(const Table& table, SDL_Scancode scancode) -> const typename Table::value_type* {
  for (const auto& row : table) {
    if (row.scancode == scancode) return &row;
  }
  return nullptr;
}

struct Modifiers {
  bool shift;
  bool ctrl;
  bool alt;       // either Alt key
  bool left_alt;  // right Alt is AltGr on many layouts and types characters there
  bool num_lock;
};

Modifiers modifiers_of(std::uint16_t m) {
  return {(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0, (m & KMOD_LALT) != 0,
          (m & KMOD_NUM) != 0};
}

std::optional<std::uint8_t> typing_scan(SDL_Scancode scancode) {
  if (const TypingKey* k = find(kTypingKeys, scancode)) return k->scan;
  if (scancode == kKey102.scancode) return kKey102.scan;
  return std::nullopt;
}

// The letter a Ctrl or Alt combination names: the layout's letter on that key, or, on layouts whose
// letters are not Latin, the Latin letter at that position.
std::optional<int> combination_letter(const KeyPress& press) {
  if (press.keycode >= SDLK_a && press.keycode <= SDLK_z) return press.keycode - SDLK_a;
  const bool layout_letter_not_ascii = press.keycode > 0x7F && (press.keycode & SDLK_SCANCODE_MASK) == 0;
  if (layout_letter_not_ascii && press.scancode >= SDL_SCANCODE_A && press.scancode <= SDL_SCANCODE_Z) {
    return press.scancode - SDL_SCANCODE_A;
  }
  return std::nullopt;
}

std::uint8_t letter_scan(int letter) {
  return *typing_scan(static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter));
}

std::optional<KeyEvent> typed_character(const KeyPress& press, std::uint8_t scan) {
  if (!press.character) return std::nullopt;
  const std::optional<std::uint8_t> byte = code_page_437_byte(*press.character);
  if (!byte) return std::nullopt;
  return KeyEvent{*byte, scan};
}

// Keys that the press alone decides, whatever the layout types for them.
bool is_fixed_key(SDL_Scancode s) {
  return find(kFunctionKeys, s) || find(kEditingKeys, s) || find(kKeypadKeys, s) ||
         find(kKeypadOperators, s) || find(kCommandKeys, s) || s == SDL_SCANCODE_PAUSE ||
         s == SDL_SCANCODE_PRINTSCREEN || s == SDL_SCANCODE_SYSREQ;
}

std::optional<KeyEvent> map_typing_key(const KeyPress& press, std::uint8_t scan, const Modifiers& m) {
  if (m.left_alt) {
    // Alt with a letter carries the letter's scan code, the top row has codes of its own, and any
    // other typing key its own scan code.
    if (const std::optional<int> letter = combination_letter(press)) return KeyEvent{0, letter_scan(*letter)};
    if (const TypingKey* k = find(kAltTopRow, press.scancode)) return KeyEvent{0, k->scan};
    return KeyEvent{0, scan};
  }
  if (m.ctrl) {
    if (const std::optional<int> letter = combination_letter(press)) {
      return KeyEvent{static_cast<std::uint8_t>(*letter + 1), scan};
    }
    if (const ControlKey* k = find(kControlKeys, press.scancode)) return k->event;
    return std::nullopt;
  }
  return typed_character(press, scan);
}

}  // namespace

bool is_modifier_key(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

bool types_layout_character(const KeyPress& press) {
  if (is_modifier_key(press.scancode) || is_fixed_key(press.scancode)) return false;
  const Modifiers m = modifiers_of(press.modifiers);
  return !m.ctrl && !m.left_alt;
}

std::optional<KeyEvent> map_key(const KeyPress& press) {
  const SDL_Scancode s = press.scancode;
  if (is_modifier_key(s)) return std::nullopt;
  const Modifiers m = modifiers_of(press.modifiers);

  // Ctrl-Break is the break event; Pause alone and Print Screen are not handed to the program.
  if (s == SDL_SCANCODE_PAUSE) return m.ctrl ? std::optional<KeyEvent>(KeyEvent{0, 0}) : std::nullopt;
  if (s == SDL_SCANCODE_PRINTSCREEN || s == SDL_SCANCODE_SYSREQ) return std::nullopt;

  // Alt takes precedence over Ctrl, and Ctrl over Shift, as on the PC.
  if (const FunctionKey* k = find(kFunctionKeys, s)) {
    const std::size_t column = m.alt ? 3 : m.ctrl ? 2 : m.shift ? 1 : 0;
    return KeyEvent{0, k->scans[column]};
  }
  if (const EditingKey* k = find(kEditingKeys, s)) {
    if (m.alt) return KeyEvent{0, k->alt_scan};
    if (m.ctrl) return KeyEvent{0, k->ctrl_scan};
    return KeyEvent{kEnhancedMark, k->scan};
  }
  if (const KeypadKey* k = find(kKeypadKeys, s)) {
    // Alt with keypad digits composes character codes on the PC; that is not offered here.
    if (m.alt) return std::nullopt;
    if (m.ctrl) return KeyEvent{0, k->ctrl_scan};
    // Shift inverts Num Lock for the keypad.
    if (m.num_lock != m.shift) return KeyEvent{static_cast<std::uint8_t>(k->character), k->scan};
    return KeyEvent{0, k->scan};
  }
  if (const ControlKey* k = find(kKeypadOperators, s)) {
    if (m.alt) return std::nullopt;
    if (m.ctrl)
      return s == SDL_SCANCODE_KP_ENTER ? std::optional<KeyEvent>(KeyEvent{10, kEnhancedMark}) : std::nullopt;
    return k->event;
  }
  if (const CommandKey* k = find(kCommandKeys, s)) {
    if (m.alt) return k->alt;
    if (m.ctrl) return k->ctrl;
    if (m.shift) return k->shifted;
    return k->plain;
  }
  if (const std::optional<std::uint8_t> scan = typing_scan(s)) return map_typing_key(press, *scan, m);

  // Any other key (or text without a key) types what the layout gives, without a PC scan code.
  if (m.ctrl || m.left_alt) return std::nullopt;
  return typed_character(press, 0);
}

}  // namespace velmyr::platform
