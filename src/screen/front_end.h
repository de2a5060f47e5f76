#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/key_event.h"
#include "screen/screen_machine.h"
#include "screen/view_state.h"

namespace velmyr::screen {

// What a display hands back from its event pump: a key press, a press of the pointer on a screen
// pixel, the user's request to close the window, the loss of the display itself (its server went
// away), the user's request to go to a place (a picture dropped on the window), whose view the
// front end has read and found good, or a step back or forward through the places visited.
struct DisplayEvent {
  enum class Kind : std::uint8_t { key, close, lost, place, pointer, history };
  DisplayEvent() = default;
  DisplayEvent(Kind k, KeyEvent key_event = {}) : kind(k), key(key_event) {}
  explicit DisplayEvent(const ViewState& view, bool from_history = false)
      : kind(Kind::place), place(view), place_from_history(from_history) {}
  explicit DisplayEvent(PointerPress press) : kind(Kind::pointer), pointer(press) {}
  explicit DisplayEvent(HistoryStep step) : kind(Kind::history), history(step) {}
  Kind kind = Kind::key;
  KeyEvent key;
  ViewState place;       // for Kind::place
  // For Kind::place: the front end's own history (a browser's) moved to the place, so it is no new
  // entry of the explorer's.
  bool place_from_history = false;
  PointerPress pointer;  // for Kind::pointer
  HistoryStep history = HistoryStep::back;  // for Kind::history
  friend bool operator==(const DisplayEvent&, const DisplayEvent&) = default;
};

// What a change of place did to the places visited: the run's first place, a new entry after the
// current one (the entries ahead dropped), the current entry replaced (a pan after pans), or a move
// to an entry there already (back, forward).
enum class PlaceEntry : std::uint8_t { first, added, replaced, moved };

// The screen services' view of a window: it shows screen memory through the palette and returns the
// user's key events. A front end (a desktop window, a web page, a test's memory) implements it.
class Display {
 public:
  virtual ~Display() = default;
  // Opens the display for the 320 x 200 indexed screen; false with a reason if none can be shown.
  virtual bool open(std::string& why_not) = 0;
  virtual void close() = 0;
  // Shows screen memory through the palette, with `console_text` (the console output written since
  // the display opened) drawn over the picture, not into screen memory.
  virtual void present(const ScreenState& screen, std::string_view console_text) = 0;
  // The next waiting event; never waits.
  virtual std::optional<DisplayEvent> next_event() = 0;
  // Rests until an event may be waiting or `timeout_ms` has passed, whichever comes first.
  virtual void wait_event(std::uint32_t timeout_ms) = 0;
  // The view after every change of view, and what the change did to the places visited, for the
  // front end's saved pictures and addresses; a display that keeps none ignores it.
  virtual void show_place(const ViewState& view, PlaceEntry entry);
};

// The process's surroundings: standard input and output, the terminal's modes and break key, the
// environment, and time.
class Console {
 public:
  enum class Read : std::uint8_t { byte, end, timeout };

  virtual ~Console() = default;
  virtual bool input_is_terminal() = 0;
  virtual bool output_is_terminal() = 0;
  // One byte of standard input, waiting for it at most `timeout_ms` (kWaitForever: no limit).
  virtual Read read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) = 0;
  // One key typed at the console, without echo and without waiting for Enter (the exit prompt's key
  // when no window is showing); nothing at end of input.
  virtual std::optional<std::uint8_t> read_key_unechoed() = 0;
  // Standard output, unbuffered: the bytes have left the process when this returns.
  virtual void write_output(std::string_view bytes) = 0;
  // One line on standard error (the line end is added).
  virtual void write_diagnostic(std::string_view line) = 0;
  virtual std::optional<std::string> environment(const char* name) = 0;
  // Break keys: the terminal's interrupt keys are switched off for the run, and put back.
  virtual void disable_break() = 0;
  virtual void restore_break() = 0;
  virtual void sleep_ms(std::uint32_t ms);
  // Milliseconds from an arbitrary origin, monotonic.
  virtual std::uint64_t now_ms();
  // The processors this process may use, at least 1: the render workers a run starts with.
  virtual int processors();
};

inline constexpr std::uint32_t kWaitForever = UINT32_MAX;

}  // namespace velmyr::screen
