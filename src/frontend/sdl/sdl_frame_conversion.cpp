/*
 * Turns a screen of palette bytes into 32-bit pixels: the palette first becomes a table of
 * finished pixels, so each screen byte costs one lookup.
 */
#include "frontend/sdl/sdl_frame_conversion.h"

#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend {

ArgbLookup build_argb_lookup(const std::array<screen::PaletteColour, screen::kPaletteEntries>& palette) {
  const ShownPalette shown = shown_palette(palette);
  ArgbLookup lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) {
    const ShownColour& c = shown[i];
    // Red 12h, green 34h and blue 56h give FF123456h.
    lookup[i] = 0xFF000000u | static_cast<std::uint32_t>(c.red) << 16 |
                static_cast<std::uint32_t>(c.green) << 8 | c.blue;
  }
  return lookup;
}

void convert_frame(const std::array<std::uint8_t, screen::kScreenBytes>& memory, const ArgbLookup& lookup,
                   std::uint32_t* out, std::size_t pitch_bytes) {
  // Rows may be longer than the picture: a pitch of 1,536 bytes steps 384 pixels, and the last 64
  // are left untouched.
  const std::size_t pitch_pixels = pitch_bytes / sizeof(std::uint32_t);
  const std::uint8_t* source = memory.data();
  for (int y = 0; y < screen::kScreenHeight; ++y) {
    std::uint32_t* row = out + static_cast<std::size_t>(y) * pitch_pixels;
    for (int x = 0; x < screen::kScreenWidth; ++x) row[x] = lookup[*source++];
  }
}

}  // namespace velmyr::frontend
