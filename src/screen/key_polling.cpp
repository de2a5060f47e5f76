#include "screen/key_polling.h"

#include <utility>

#include "numeric/error_reports.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/run_start_end.h"
#include "screen/type_ahead.h"

namespace velmyr::screen {

namespace {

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

// A closed window ends the run as Escape does; a display lost under the run is a screen service that
// can no longer do its work.
void end_run_if_display_gone(ScreenMachine& machine) {
  const DisplayRequests& asked = machine.requests;
  if (asked.display_lost) numeric::raise_error(numeric::kIllegalFunctionCall);
  if (asked.close_requested) end_normally(machine);
}

KeyText redirected_input_key(ScreenMachine& machine) {
  for (;;) {
    const bool window_showing = machine.screen.mode == kGraphicsMode;
    std::uint8_t byte = 0;
    // While a window shows, redirected input is waited for a refresh interval at a time, so that the
    // window stays current and its close button answers while no byte comes.
    switch (machine.console.read_input_byte(byte, window_showing ? kRefreshIntervalMs : kWaitForever)) {
      case Console::Read::byte:
        return one_byte(byte);
      case Console::Read::end:
        end_normally(machine);
      case Console::Read::timeout:
        keep_display_current(machine);
        end_run_if_display_gone(machine);
        break;
    }
  }
}

}  // namespace

bool is_passed_scan_code(std::uint8_t scan_code) { return kPassedScanCodes[scan_code]; }

RequestedPlace take_requested_place(DisplayRequests& requests) {
  return {std::exchange(requests.requested_place, {}),
          std::exchange(requests.requested_place_from_history, false)};
}

namespace {

PolledInput poll_once(ScreenMachine& machine) {
  KeyboardState& k = machine.keyboard;
  if (++k.polls_since_pump >= kPollsPerPump) {
    k.polls_since_pump = 0;
    keep_display_current(machine);
  }
  end_run_if_display_gone(machine);
  // Redirected input: read a byte at a time, waiting for it; its end ends the run.
  if (machine.lifecycle.input_redirected) return {redirected_input_key(machine), std::nullopt, std::nullopt};
  for (;;) {
    // Nothing waiting: no key.
    if (k.count == 0) return {};
    // Take the event at the head of the type-ahead; a pointer press or a history step is handed over
    // as it is.
    const InputEvent taken = take_input_event(k);
    if (taken.kind == InputEvent::Kind::pointer) return {KeyText{}, taken.pointer, std::nullopt};
    if (taken.kind == InputEvent::Kind::history) return {KeyText{}, std::nullopt, taken.history};
    KeyEvent e = taken.key;
    // Break event: dropped, and the next event looked at.
    if (e.char_code == 0 && e.scan_code == 0) continue;
    // Enhanced keyboard: the cursor block's marks mean "no character".
    if (k.enhanced && (e.char_code == 0xE0 || e.char_code == 0xF0)) e.char_code = 0;
    // Code 253 can never be read as a key.
    if (e.char_code == 0xFD) return {};
    // A character key: its one-byte text.
    if (e.char_code != 0) return {one_byte(e.char_code), std::nullopt, std::nullopt};
    // A key without a character: the two-byte text, for passed scan codes only.
    if (is_passed_scan_code(e.scan_code)) {
      KeyText t;
      t.length = 2;
      t.bytes[0] = 0;
      t.bytes[1] = static_cast<char>(e.scan_code);
      return {t, std::nullopt, std::nullopt};
    }
    // Any other scan code: dropped, no key.
    return {};
  }
}

}  // namespace

PolledInput detail::poll_input_in_full(ScreenMachine& machine) {
  PolledInput input = poll_once(machine);
  if (!input.empty()) ++machine.keyboard.inputs_taken;
  return input;
}

KeyText poll_key(ScreenMachine& machine) { return poll_input(machine).key; }

}  // namespace velmyr::screen
