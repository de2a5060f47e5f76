#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/indexed_screen.h"

namespace velmyr::platform {

// What the program needs of the machine it runs on: a display for the indexed screen, key events,
// the console and the environment. The SDL backend is the real one; the headless backend keeps
// everything in memory so tests can drive the whole program in-process.
class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the display for the 320 x 200 indexed screen; false with the platform's reason if none can
  // be shown.
  virtual bool open_display(std::string& why_not) = 0;
  virtual void close_display() = 0;
  // Shows screen memory through the palette (the caller decides when a refresh is due).
  virtual void present(const screen::ScreenState& screen) = 0;
  // Moves waiting window events into the keyboard's type-ahead; never waits.
  virtual void pump_events() = 0;
  // Rests until the next key event or the next display refresh, whichever comes first.
  virtual void wait_idle() = 0;
  // Milliseconds from an arbitrary origin, monotonic.
  virtual std::uint64_t now_ms() = 0;

  virtual bool input_is_terminal() = 0;
  virtual bool output_is_terminal() = 0;
  // One byte of standard input, waiting for it; nothing at end of input.
  virtual std::optional<std::uint8_t> read_input_byte() = 0;
  // One key typed at the console, without echo and without waiting for Enter; for the exit prompt
  // when no window is showing.
  virtual std::optional<std::uint8_t> read_console_key() { return read_input_byte(); }
  virtual void write_output(std::string_view bytes) = 0;
  // Everything written so far reaches the file, pipe or terminal of standard output by the time this
  // returns (a report must survive the exit that follows it).
  virtual void flush_output() {}
  // While the display is open: the console text written since it opened, to be drawn over the picture
  // (not into screen memory) at every refresh until the display closes. Each call passes the whole
  // text so far and the screen should show it at once.
  virtual void show_console_text(std::string_view all_text_so_far) { (void)all_text_so_far; }
  // Rests for a fixed short time (the pause before the exit prompt's key wait).
  virtual void sleep_ms(std::uint32_t ms);
  virtual void write_diagnostic(std::string_view line) = 0;  // standard error
  virtual std::optional<std::string> environment(const char* name) = 0;

  // Break keys: switch the terminal's interrupt key off for the run, and put it back.
  virtual void disable_break() = 0;
  virtual void restore_break() = 0;
};

Backend& backend();
void set_backend(Backend* b);

// Display refresh interval: the screen is shown at most this often, whatever the rate of stores.
inline constexpr std::uint64_t kRefreshIntervalMs = 16;

// Takes in waiting window events and shows the screen when a refresh is due. Called from the key
// poll every few dozen polls, so a key stops a render at once and pixels appear row by row.
void keep_display_current();
// Shows the screen now (before a wait, and at the end of a run).
void present_now();
void reset_display_clock();

}  // namespace velmyr::platform
