/*
 * Turns each entry's three 6-bit levels into the intensities shown; a level of 32 becomes 130, and
 * levels must not pass 63.
 */
#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend {

ShownPalette shown_palette(const std::array<screen::PaletteColour, screen::kPaletteEntries>& palette) {
  ShownPalette shown{};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const screen::PaletteColour& c = palette[i];
    shown[i] = {level_intensity(c.red), level_intensity(c.green), level_intensity(c.blue)};
  }
  return shown;
}

}  // namespace velmyr::frontend
