#pragma once

#include <array>
#include <cstdint>

#include "screen/screen_machine.h"

namespace velmyr::screen {

const std::array<PaletteColour, kPaletteEntries>& default_palette();

// Whether two screens show the same picture: the same memory through the same palette. The one
// change detection of every display, so that a present with nothing new costs a comparison only.
bool same_picture(const ScreenState& a, const ScreenState& b);

// Enters graphics mode 13, the only mode there is to enter: opens the display and starts the screen
// afresh (memory all colour 0, the default palette, the text cursor at row 1, column 1 in colour 15,
// the clip rectangle the whole screen, the last point its centre). Already in mode 13 it changes
// nothing. Fails with "Illegal function call" for any other mode, and when no display can be opened
// (after a line on standard error that says why). Marks the screen used.
void set_screen_mode(ScreenMachine& machine, std::int32_t mode);
// Sets palette entry `index` (its low 8 bits) to `colour`, a 6-bit level each in bits 0..5 (red),
// 8..13 (green) and 16..21 (blue); -1 changes nothing. Fails with "Illegal function call" when any
// other bit is set. Marks the screen used.
void set_palette_entry(ScreenMachine& machine, std::int16_t index, std::int32_t colour);
// Chooses the segment that write_window_byte's offsets count from, any value; bytes outside screen
// memory are then dropped by the stores, not refused here. Inline: the renderers choose a window
// for every pixel.
inline void select_pixel_window(ScreenState& screen, std::uint16_t segment) {
  screen.window_segment = segment;
}

// The explorer's pixel store: the byte at window segment * 16 + offset; a store that falls outside
// screen memory changes nothing.
inline void write_window_byte(ScreenState& s, std::uint16_t offset, std::uint8_t value) {
  const std::int32_t b = (static_cast<std::int32_t>(s.window_segment) - kScreenSegment) * 16 + offset;
  if (b >= 0 && b < kScreenBytes) s.memory[static_cast<std::size_t>(b)] = value;
}

}  // namespace velmyr::screen
