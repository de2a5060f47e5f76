#pragma once

#include <array>
#include <cstdint>

#include "screen/screen_run.h"

namespace velmyr::screen {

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
