/*
 * Converts the indexed screen to canvas pixels. The palette is worked out once into ready 4-byte
 * pixels, so each screen byte costs one lookup and one copy.
 */
#include "frontend/web/rgba_frame.h"

#include <cstring>

#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend::web {

void write_rgba_frame(const screen::ScreenState& screen,
                      std::array<std::uint8_t, screen::kScreenBytes * 4>& rgba) {
  const ShownPalette shown = shown_palette(screen.palette);
  std::array<std::array<std::uint8_t, 4>, screen::kPaletteEntries> lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i)
    lookup[i] = {shown[i].red, shown[i].green, shown[i].blue, 0xFF};
  // out moves 4 bytes per screen byte, so the pixel at x 10, y 2 (index 650) starts at byte 2600.
  std::uint8_t* out = rgba.data();
  for (const std::uint8_t index : screen.memory) {
    std::memcpy(out, lookup[index].data(), 4);
    out += 4;
  }
}

}  // namespace velmyr::frontend::web
