#include "frontend/shared/key_map.h"

#include <array>

#include "frontend/shared/code_page_437.h"

namespace velmyr::frontend {

namespace {

using screen::KeyEvent;

// Marks a key of the separate cursor and editing block, as an enhanced keyboard reports it.
constexpr std::uint8_t kEnhancedMark = 0xE0;

// The keys of the main block that type characters, with their PC scan codes (the physical position).
struct TypingKey {
  HidUsage usage;
  std::uint8_t scan;
};

constexpr std::array<TypingKey, 49> kTypingKeys = {{
    {HidUsage::digit_1, 0x02},         {HidUsage::digit_2, 0x03},           {HidUsage::digit_3, 0x04},
    {HidUsage::digit_4, 0x05},         {HidUsage::digit_5, 0x06},           {HidUsage::digit_6, 0x07},
    {HidUsage::digit_7, 0x08},         {HidUsage::digit_8, 0x09},           {HidUsage::digit_9, 0x0A},
    {HidUsage::digit_0, 0x0B},         {HidUsage::minus, 0x0C},       {HidUsage::equals, 0x0D},
    {HidUsage::q, 0x10},         {HidUsage::w, 0x11},           {HidUsage::e, 0x12},
    {HidUsage::r, 0x13},         {HidUsage::t, 0x14},           {HidUsage::y, 0x15},
    {HidUsage::u, 0x16},         {HidUsage::i, 0x17},           {HidUsage::o, 0x18},
    {HidUsage::p, 0x19},         {HidUsage::left_bracket, 0x1A}, {HidUsage::right_bracket, 0x1B},
    {HidUsage::a, 0x1E},         {HidUsage::s, 0x1F},           {HidUsage::d, 0x20},
    {HidUsage::f, 0x21},         {HidUsage::g, 0x22},           {HidUsage::h, 0x23},
    {HidUsage::j, 0x24},         {HidUsage::k, 0x25},           {HidUsage::l, 0x26},
    {HidUsage::semicolon, 0x27}, {HidUsage::apostrophe, 0x28},  {HidUsage::grave, 0x29},
    {HidUsage::backslash, 0x2B}, {HidUsage::non_us_hash, 0x2B},   {HidUsage::z, 0x2C},
    {HidUsage::x, 0x2D},         {HidUsage::c, 0x2E},           {HidUsage::v, 0x2F},
    {HidUsage::b, 0x30},         {HidUsage::n, 0x31},           {HidUsage::m, 0x32},
    {HidUsage::comma, 0x33},     {HidUsage::period, 0x34},      {HidUsage::slash, 0x35},
    {HidUsage::space, 0x39},
}};

// The 102nd key, between left Shift and Z on international keyboards.
constexpr TypingKey kKey102 = {HidUsage::non_us_backslash, 0x56};

// Ctrl with a typing key that is not a letter: the control characters of the PC keyboard.
struct ControlKey {
  HidUsage usage;
  KeyEvent event;
};

constexpr std::array<ControlKey, 7> kControlKeys = {{
    {HidUsage::digit_2, {0x00, 0x03}},  // the null character
    {HidUsage::digit_6, {0x1E, 0x07}},
    {HidUsage::minus, {0x1F, 0x0C}},
    {HidUsage::left_bracket, {0x1B, 0x1A}},
    {HidUsage::right_bracket, {0x1D, 0x1B}},
    {HidUsage::backslash, {0x1C, 0x2B}},
    {HidUsage::space, {0x20, 0x39}},
}};

// Function keys: the scan code alone, with Shift, with Ctrl and with Alt.
struct FunctionKey {
  HidUsage usage;
  std::array<std::uint8_t, 4> scans;
};

constexpr std::array<FunctionKey, 12> kFunctionKeys = {{
    {HidUsage::f1, {0x3B, 0x54, 0x5E, 0x68}},
    {HidUsage::f2, {0x3C, 0x55, 0x5F, 0x69}},
    {HidUsage::f3, {0x3D, 0x56, 0x60, 0x6A}},
    {HidUsage::f4, {0x3E, 0x57, 0x61, 0x6B}},
    {HidUsage::f5, {0x3F, 0x58, 0x62, 0x6C}},
    {HidUsage::f6, {0x40, 0x59, 0x63, 0x6D}},
    {HidUsage::f7, {0x41, 0x5A, 0x64, 0x6E}},
    {HidUsage::f8, {0x42, 0x5B, 0x65, 0x6F}},
    {HidUsage::f9, {0x43, 0x5C, 0x66, 0x70}},
    {HidUsage::f10, {0x44, 0x5D, 0x67, 0x71}},
    {HidUsage::f11, {0x85, 0x87, 0x89, 0x8B}},
    {HidUsage::f12, {0x86, 0x88, 0x8A, 0x8C}},
}};

// The cursor and editing block: its scan code (with the enhanced mark), with Ctrl and with Alt.
struct EditingKey {
  HidUsage usage;
  std::uint8_t scan;
  std::uint8_t ctrl_scan;
  std::uint8_t alt_scan;
};

constexpr std::array<EditingKey, 10> kEditingKeys = {{
    {HidUsage::home, 0x47, 0x77, 0x97},
    {HidUsage::up, 0x48, 0x8D, 0x98},
    {HidUsage::page_up, 0x49, 0x84, 0x99},
    {HidUsage::left, 0x4B, 0x73, 0x9B},
    {HidUsage::right, 0x4D, 0x74, 0x9D},
    {HidUsage::end, 0x4F, 0x75, 0x9F},
    {HidUsage::down, 0x50, 0x91, 0xA0},
    {HidUsage::page_down, 0x51, 0x76, 0xA1},
    {HidUsage::insert, 0x52, 0x92, 0xA2},
    {HidUsage::delete_key, 0x53, 0x93, 0xA3},
}};

// Keypad digits and point: the character with Num Lock on, the cursor scan code with it off, and the
// Ctrl form (which does not depend on Num Lock).
struct KeypadKey {
  HidUsage usage;
  char character;
  std::uint8_t scan;
  std::uint8_t ctrl_scan;
};

constexpr std::array<KeypadKey, 11> kKeypadKeys = {{
    {HidUsage::keypad_7, '7', 0x47, 0x77},
    {HidUsage::keypad_8, '8', 0x48, 0x8D},
    {HidUsage::keypad_9, '9', 0x49, 0x84},
    {HidUsage::keypad_4, '4', 0x4B, 0x73},
    {HidUsage::keypad_5, '5', 0x4C, 0x8F},
    {HidUsage::keypad_6, '6', 0x4D, 0x74},
    {HidUsage::keypad_1, '1', 0x4F, 0x75},
    {HidUsage::keypad_2, '2', 0x50, 0x91},
    {HidUsage::keypad_3, '3', 0x51, 0x76},
    {HidUsage::keypad_0, '0', 0x52, 0x92},
    {HidUsage::keypad_period, '.', 0x53, 0x93},
}};

// Keypad operators and Enter: the same character whatever Num Lock says.
constexpr std::array<ControlKey, 5> kKeypadOperators = {{
    {HidUsage::keypad_divide, {'/', kEnhancedMark}},
    {HidUsage::keypad_multiply, {'*', 0x37}},
    {HidUsage::keypad_minus, {'-', 0x4A}},
    {HidUsage::keypad_plus, {'+', 0x4E}},
    {HidUsage::keypad_enter, {13, kEnhancedMark}},
}};

// Keys with a fixed character: alone (or with Shift), with Ctrl and with Alt.
struct CommandKey {
  HidUsage usage;
  KeyEvent plain;
  KeyEvent shifted;
  KeyEvent ctrl;
  KeyEvent alt;
};

constexpr std::array<CommandKey, 4> kCommandKeys = {{
    {HidUsage::escape, {27, 0x01}, {27, 0x01}, {27, 0x01}, {0, 0x01}},
    {HidUsage::enter, {13, 0x1C}, {13, 0x1C}, {10, 0x1C}, {0, 0x1C}},
    {HidUsage::backspace, {8, 0x0E}, {8, 0x0E}, {0x7F, 0x0E}, {0, 0x0E}},
    {HidUsage::tab, {9, 0x0F}, {0, 0x0F}, {0, 0x94}, {0, 0xA5}},
}};

// Alt with a key of the top row: its own scan codes, 78h (Alt-1) to 83h (Alt-equals).
constexpr std::array<TypingKey, 12> kAltTopRow = {{
    {HidUsage::digit_1, 0x78},
    {HidUsage::digit_2, 0x79},
    {HidUsage::digit_3, 0x7A},
    {HidUsage::digit_4, 0x7B},
    {HidUsage::digit_5, 0x7C},
    {HidUsage::digit_6, 0x7D},
    {HidUsage::digit_7, 0x7E},
    {HidUsage::digit_8, 0x7F},
    {HidUsage::digit_9, 0x80},
    {HidUsage::digit_0, 0x81},
    {HidUsage::minus, 0x82},
    {HidUsage::equals, 0x83},
}};

template <class Table>
auto find(const Table& table, HidUsage usage) -> const typename Table::value_type* {
  for (const auto& row : table) {
    if (row.usage == usage) return &row;
  }
  return nullptr;
}


std::optional<std::uint8_t> typing_scan(HidUsage usage) {
  if (const TypingKey* k = find(kTypingKeys, usage)) return k->scan;
  if (usage == kKey102.usage) return kKey102.scan;
  return std::nullopt;
}

// The letter a Ctrl or Alt combination names: the layout's letter on that key, or, on layouts whose
// letters are not Latin, the Latin letter at that position.
std::optional<int> combination_letter(const KeyPress& press) {
  if (press.layout_key >= U'a' && press.layout_key <= U'z') return static_cast<int>(press.layout_key - U'a');
  const bool layout_letter_not_ascii = press.layout_key > 0x7F;
  if (layout_letter_not_ascii && press.usage >= HidUsage::a && press.usage <= HidUsage::z) {
    return static_cast<int>(press.usage) - static_cast<int>(HidUsage::a);
  }
  return std::nullopt;
}

std::uint8_t letter_scan(int letter) {
  return *typing_scan(static_cast<HidUsage>(static_cast<int>(HidUsage::a) + letter));
}

std::optional<KeyEvent> typed_character(const KeyPress& press, std::uint8_t scan) {
  if (!press.character) return std::nullopt;
  const std::optional<std::uint8_t> byte = code_page_437_byte(*press.character);
  if (!byte) return std::nullopt;
  return KeyEvent{*byte, scan};
}

// Keys that the press alone decides, whatever the layout types for them.
bool is_fixed_key(HidUsage s) {
  return find(kFunctionKeys, s) || find(kEditingKeys, s) || find(kKeypadKeys, s) ||
         find(kKeypadOperators, s) || find(kCommandKeys, s) || s == HidUsage::pause ||
         s == HidUsage::print_screen || s == HidUsage::sys_req;
}

std::optional<KeyEvent> map_typing_key(const KeyPress& press, std::uint8_t scan, const Modifiers& m) {
  if (m.left_alt) {
    // Alt with a letter carries the letter's scan code, the top row has codes of its own, and any
    // other typing key its own scan code.
    if (const std::optional<int> letter = combination_letter(press)) return KeyEvent{0, letter_scan(*letter)};
    if (const TypingKey* k = find(kAltTopRow, press.usage)) return KeyEvent{0, k->scan};
    return KeyEvent{0, scan};
  }
  if (m.ctrl) {
    if (const std::optional<int> letter = combination_letter(press)) {
      return KeyEvent{static_cast<std::uint8_t>(*letter + 1), scan};
    }
    if (const ControlKey* k = find(kControlKeys, press.usage)) return k->event;
    return std::nullopt;
  }
  return typed_character(press, scan);
}

}  // namespace

bool is_modifier_key(HidUsage usage) {
  switch (usage) {
    case HidUsage::left_shift:
    case HidUsage::right_shift:
    case HidUsage::left_ctrl:
    case HidUsage::right_ctrl:
    case HidUsage::left_alt:
    case HidUsage::right_alt:
    case HidUsage::left_gui:
    case HidUsage::right_gui:
    case HidUsage::caps_lock:
    case HidUsage::num_lock:
    case HidUsage::scroll_lock:
      return true;
    default:
      return false;
  }
}

bool types_layout_character(const KeyPress& press) {
  if (is_modifier_key(press.usage) || is_fixed_key(press.usage)) return false;
  const Modifiers& m = press.modifiers;
  return !m.ctrl && !m.left_alt;
}

std::optional<KeyEvent> map_key(const KeyPress& press) {
  const HidUsage s = press.usage;
  if (is_modifier_key(s)) return std::nullopt;
  const Modifiers& m = press.modifiers;

  // Ctrl-Break is the break event; Pause alone and Print Screen are not handed to the program.
  if (s == HidUsage::pause) return m.ctrl ? std::optional<KeyEvent>(KeyEvent{0, 0}) : std::nullopt;
  if (s == HidUsage::print_screen || s == HidUsage::sys_req) return std::nullopt;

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
      return s == HidUsage::keypad_enter ? std::optional<KeyEvent>(KeyEvent{10, kEnhancedMark}) : std::nullopt;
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

}  // namespace velmyr::frontend
