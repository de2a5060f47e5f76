#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/screen_machine.h"

namespace velmyr::screen {

// The text grid of mode 13: 40 columns by 25 rows of 8 x 8 cells, counted from 1. Rows 1..24 form the
// text window, the part that scrolls; row 25 lies below it.
inline constexpr int kTextRows = 25;
inline constexpr int kTextWindowRows = 24;
inline constexpr int kCellPixels = 8;
inline constexpr int kPrintZoneColumns = 14;

// What follows a printed item: nothing (the next item joins on), the start of the next 14-column
// print zone, or column 1 of the next row.
enum class ItemEnding { joined, next_zone, new_line };

// Moves the text cursor; an omitted row or column keeps the current one. Visibility (0 or 1) and the
// cursor's start and stop lines (0..31) are checked but show nothing on the graphics screen. Fails
// with error 5 for row 0 or 26.., column 0 or 41.., or any value outside its range; nothing changes
// then.
void place_cursor(ScreenMachine& machine, std::optional<int> row, std::optional<int> column,
                  std::optional<int> visibility = {}, std::optional<int> start = {},
                  std::optional<int> stop = {});

// Chooses the palette index of character pixels; omitted changes nothing. Fails with error 5 for a
// colour outside 0..255 and for any background argument, which the graphics screen does not take.
void set_text_colour(ScreenMachine& machine, std::optional<int> colour, std::optional<int> background = {});

// Writes one item at the cursor. An item that does not fit in the rest of the row starts on the next
// one (unless the cursor is already at column 1); a row is filled to column 40 and the text carries
// on at column 1 below. A number is written in its printed form: its number text and one space. With
// standard output redirected the characters go there instead, with CR LF for each line advance.
void print_item(ScreenMachine& machine, std::string_view text, ItemEnding ending);
void print_item(ScreenMachine& machine, double value, ItemEnding ending);
void print_item(ScreenMachine& machine, float value, ItemEnding ending);
void print_item(ScreenMachine& machine, std::int16_t value, ItemEnding ending);
void print_item(ScreenMachine& machine, std::int32_t value, ItemEnding ending);

// Draws the glyph of `code` into cell (row, column): set bits in text_colour, every other pixel of the
// cell in colour 0.
void draw_cell(ScreenState& screen, std::uint8_t code, int row, int column);

// To column 1 of the next row; at the bottom of the text window (and from row 25) the window scrolls
// and the cursor stays on row 24.
void advance_line(ScreenState& screen);

// Moves rows 2..24 up onto rows 1..23, graphics and all, and fills row 24 with background_colour. Row
// 25 is not touched.
void scroll_text_window(ScreenState& screen);

}  // namespace velmyr::screen
