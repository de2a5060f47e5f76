#include "screen/key_polling.h"

#include "platform/backend.h"
#include "screen/run_start_end.h"

namespace velmyr::screen {

namespace {

// Empty polls between two services of the display (window events in, a refresh out when one is due):
// often enough that a key stops a render at once, rarely enough that polling stays a few instructions.
constexpr std::uint32_t kPollsPerPump = 64;

constexpr std::array<bool, 256> build_passed_scan_codes() {
  std::array<bool, 256> passed{};
  auto range = [&](int from, int to) {
    for (int s = from; s <= to; ++s) passed[static_cast<std::size_t>(s)] = true;
  };
  range(0x03, 0x03);  // Ctrl-2
  range(0x0F, 0x0F);  // Shift-Tab
  range(0x10, 0x19);  // Alt-Q .. Alt-P
  range(0x1E, 0x26);  // Alt-A .. Alt-L
  range(0x2C, 0x32);  // Alt-Z .. Alt-M
  range(0x3B, 0x44);  // F1 .. F10
  for (int s : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53}) range(s, s);
  range(0x54, 0x71);  // Shift-, Ctrl- and Alt-F1 .. F10
  range(0x72, 0x77);  // Ctrl-PrtSc, Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home
  range(0x78, 0x83);  // Alt-1 .. Alt-0, Alt-minus, Alt-equals
  range(0x84, 0x84);  // Ctrl-PgUp
  range(0x85, 0x8C);  // F11, F12 and their Shift, Ctrl and Alt forms
  return passed;
}

constexpr std::array<bool, 256> kPassedScanCodes = build_passed_scan_codes();

KeyText one_byte(std::uint8_t c) {
  KeyText t;
  t.length = 1;
  t.bytes[0] = static_cast<char>(c);
  return t;
}

}  // namespace

bool is_passed_scan_code(std::uint8_t scan_code) { return kPassedScanCodes[scan_code]; }

void reset_keyboard_state() { keyboard_state() = KeyboardState{}; }

void push_key_event(KeyEvent event) {
  KeyboardState& k = keyboard_state();
  if (k.count == kTypeAheadCapacity) return;
  k.queue[(k.head + k.count) % kTypeAheadCapacity] = event;
  ++k.count;
}

void clear_type_ahead() {
  keyboard_state().head = 0;
  keyboard_state().count = 0;
}

bool key_event_waiting() { return keyboard_state().count != 0; }

KeyEvent take_key_event() {
  KeyboardState& k = keyboard_state();
  const KeyEvent e = k.queue[k.head];
  k.head = (k.head + 1) % kTypeAheadCapacity;
  --k.count;
  return e;
}

KeyText poll_key() {
  KeyboardState& k = keyboard_state();
  if (++k.polls_since_pump >= kPollsPerPump) {
    k.polls_since_pump = 0;
    platform::keep_display_current();
  }
  if (k.close_requested) end_program();
  // Step 1: redirected input is read a byte at a time, waiting for it; its end ends the run.
  if (run_state().input_redirected) {
    const std::optional<std::uint8_t> byte = platform::backend().read_input_byte();
    if (!byte) end_program();
    return one_byte(*byte);
  }
  for (;;) {
    // Step 2: no event waiting, no key.
    if (k.count == 0) return KeyText{};
    // Step 3.
    KeyEvent e = take_key_event();
    // Step 4: the break event is dropped and the next event looked at.
    if (e.char_code == 0 && e.scan_code == 0) continue;
    // Step 5: the enhanced keyboard's cursor-block marks mean "no character".
    if (k.enhanced && (e.char_code == 0xE0 || e.char_code == 0xF0)) e.char_code = 0;
    // Step 6: code 253 can never be read as a key.
    if (e.char_code == 0xFD) return KeyText{};
    // Step 7.
    if (e.char_code != 0) return one_byte(e.char_code);
    // Step 8.
    if (is_passed_scan_code(e.scan_code)) {
      KeyText t;
      t.length = 2;
      t.bytes[0] = 0;
      t.bytes[1] = static_cast<char>(e.scan_code);
      return t;
    }
    // Step 9.
    return KeyText{};
  }
}

}  // namespace velmyr::screen
