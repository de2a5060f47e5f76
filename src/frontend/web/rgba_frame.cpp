#include "frontend/web/rgba_frame.h"

#include <cstring>

namespace velmyr::frontend::web {

namespace {

std::uint8_t intensity(std::uint8_t level) { return static_cast<std::uint8_t>((level * 255 + 31) / 63); }

}  // namespace

void write_rgba_frame(const screen::ScreenState& screen,
                      std::array<std::uint8_t, screen::kScreenBytes * 4>& rgba) {
  std::array<std::array<std::uint8_t, 4>, screen::kPaletteEntries> lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) {
    const screen::PaletteColour& c = screen.palette[i];
    lookup[i] = {intensity(c.red), intensity(c.green), intensity(c.blue), 0xFF};
  }
  std::uint8_t* out = rgba.data();
  for (const std::uint8_t index : screen.memory) {
    std::memcpy(out, lookup[index].data(), 4);
    out += 4;
  }
}

}  // namespace velmyr::frontend::web
