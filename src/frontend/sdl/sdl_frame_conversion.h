#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/indexed_screen.h"

namespace velmyr::frontend {

// One palette's colours as 32-bit ARGB pixels (alpha FFh), indexed by the pixel byte.
using ArgbLookup = std::array<std::uint32_t, screen::kPaletteEntries>;

ArgbLookup build_argb_lookup(const std::array<screen::PaletteColour, screen::kPaletteEntries>& palette);

// Writes the 320 x 200 ARGB picture of screen memory into rows of pitch_bytes (at least 1,280 and a
// multiple of 4) starting at out.
void convert_frame(const std::array<std::uint8_t, screen::kScreenBytes>& memory, const ArgbLookup& lookup,
                   std::uint32_t* out, std::size_t pitch_bytes);

}  // namespace velmyr::frontend
