#pragma once

#include <array>
#include <cstdint>

#include "screen/indexed_screen.h"

namespace velmyr::frontend {

// The displayed 8-bit intensity of each 6-bit colour level (0..63): 0 is none, 63 is full (255), and
// the levels between are spread evenly, level * 255 / 63 rounded half up.
inline constexpr std::array<std::uint8_t, 64> kLevelIntensities = [] {
  std::array<std::uint8_t, 64> intensities{};
  for (int level = 0; level < 64; ++level)
    intensities[level] = static_cast<std::uint8_t>((level * 255 + 31) / 63);
  return intensities;
}();

constexpr std::uint8_t level_intensity(std::uint8_t level) { return kLevelIntensities[level]; }

// One palette entry as every front end shows it and a screenshot saves it.
struct ShownColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const ShownColour&, const ShownColour&) = default;
};
using ShownPalette = std::array<ShownColour, screen::kPaletteEntries>;

ShownPalette shown_palette(const std::array<screen::PaletteColour, screen::kPaletteEntries>& palette);

}  // namespace velmyr::frontend
