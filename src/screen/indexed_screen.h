#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velmyr::screen {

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

// The screen services' one record: the indexed screen, its palette and the text and graphics state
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

namespace detail {
inline ScreenState the_screen_state;
}
inline ScreenState& screen_state() { return detail::the_screen_state; }
void reset_screen_state();

const std::array<PaletteColour, kPaletteEntries>& default_palette();

void set_screen_mode(std::int32_t mode);
void set_palette_entry(std::int16_t index, std::int32_t colour);
void select_pixel_window(std::uint16_t segment);

// The explorer's pixel store: the byte at window segment * 16 + offset; a store that falls outside
// screen memory changes nothing.
inline void write_window_byte(std::uint16_t offset, std::uint8_t value) {
  ScreenState& s = screen_state();
  const std::int32_t b = (static_cast<std::int32_t>(s.window_segment) - kScreenSegment) * 16 + offset;
  if (b >= 0 && b < kScreenBytes) s.memory[static_cast<std::size_t>(b)] = value;
}

}  // namespace velmyr::screen
