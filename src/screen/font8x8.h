#pragma once

#include <array>
#include <cstdint>

namespace velmyr::screen {

inline constexpr int kGlyphRows = 8;

// The 8 x 8 glyph of a character code (the PC code page 437 repertoire): one byte per pixel row, top
// row first, bit 7 the leftmost pixel.
const std::array<std::uint8_t, kGlyphRows>& glyph(std::uint8_t code);

}  // namespace velmyr::screen
