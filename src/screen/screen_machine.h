#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "numeric/numeric_context.h"
#include "screen/key_event.h"
#include "screen/view_state.h"

namespace velmyr::screen {

class Console;
class Display;

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64,000
inline constexpr int kPaletteEntries = 256;
inline constexpr std::uint16_t kScreenSegment = 0xA000;
inline constexpr std::uint16_t kGraphicsMode = 13;
inline constexpr std::uint16_t kTextMode = 3;  // the mode a run starts in

// One palette entry: three 6-bit levels, 0..63.
struct PaletteColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The screen's record: the indexed screen, its palette and the text and graphics state
// drawn on it.
struct ScreenState {
  std::uint16_t mode = kTextMode;
  std::array<std::uint8_t, kScreenBytes> memory{};  // pixel (x, y) at byte y * 320 + x
  std::array<PaletteColour, kPaletteEntries> palette{};
  std::uint16_t window_segment = kScreenSegment;  // in paragraphs of 16 bytes
  // Text state (text cells).
  std::uint8_t cursor_row = 1;     // 1..25
  std::uint8_t cursor_column = 1;  // 1..41
  std::uint8_t text_colour = 15;
  std::uint8_t background_colour = 0;
  std::uint8_t text_width = 40;
  std::uint8_t output_column = 1;  // column of redirected text output
  // Graphics state (block save and restore).
  Point clip_min{0, 0};
  Point clip_max{319, 199};
  Point last_point{160, 100};
  std::optional<Point> first_point;
  std::optional<Point> second_point;
};

inline constexpr std::size_t kTypeAheadCapacity = 15;

// The keyboard's type-ahead: events wait here, oldest first, until poll_key takes them. Presses that
// find it full are dropped, as the PC's 15-key buffer did; the pointer's presses queue here too, in
// order with the keys, so that a click waits and stops a drawing exactly as a key does.
struct KeyboardState {
  std::array<InputEvent, kTypeAheadCapacity> queue{};
  std::size_t head = 0;
  std::size_t count = 0;
  bool enhanced = true;  // a 101/102-key keyboard: E0h/F0h character codes count as 0
  std::uint32_t polls_since_pump = 0;
  // Inputs that polls have taken so far (a played journey stops at the user's first).
  std::uint64_t inputs_taken = 0;
};

// What the display asked of the run besides keys and presses, kept until the run takes it.
struct DisplayRequests {
  // The user closed the window: the next poll ends the run as Escape would.
  bool close_requested = false;
  // The display went away under the run: the next poll ends it with a report.
  bool display_lost = false;
  // The place the user asked to go to last, until the explorer takes it.
  std::optional<ViewState> requested_place;
  // That place is where the front end's own history (a browser's) moved to.
  bool requested_place_from_history = false;
};

// The one refresh timer of the run: when the display last took in events and last showed the screen.
struct RefreshState {
  std::uint64_t last_pump_ms = 0;
  std::uint64_t last_present_ms = 0;
};

// What start-up found and changed, which the end of the run reads and puts back.
struct Lifecycle {
  std::uint16_t error_number = 0;  // the failure that ends the run; 0 for none
  bool screen_used = false;
  bool input_redirected = false;
  bool output_redirected = false;
  std::uint16_t start_mode = 3;
  // Start-up switched the terminal's break key off, so the end puts it back.
  bool break_changed = false;
  // Console text written while the graphics window shows, drawn over the picture until it closes.
  std::string console_text;
};

// The screen services' record: the front end it shows through (the window, page or test memory, and
// the process's surroundings), the screen, the input waiting, the refresh timer and the run's start
// and end. It holds the numeric context that its services' failures are located in; the explorer
// holds it in turn. Every screen service takes it, or the narrower record it needs.
struct ScreenMachine {
  ScreenMachine(numeric::NumericContext& numeric_context, Display& shown_on, Console& surroundings)
      : numeric(numeric_context), display(shown_on), console(surroundings) {}
  ScreenMachine(const ScreenMachine&) = delete;
  ScreenMachine& operator=(const ScreenMachine&) = delete;

  numeric::NumericContext& numeric;
  Display& display;
  Console& console;
  ScreenState screen;
  KeyboardState keyboard;
  DisplayRequests requests;
  RefreshState refresh;
  Lifecycle lifecycle;
};

}  // namespace velmyr::screen
