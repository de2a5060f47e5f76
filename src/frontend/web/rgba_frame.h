#pragma once

#include <array>
#include <cstdint>

#include "screen/indexed_screen.h"

namespace velmyr::frontend::web {

// The screen as the canvas takes it: 320 x 200 pixels, row by row, each red, green, blue and alpha
// bytes; every level shown at its palette intensity, alpha FFh.
void write_rgba_frame(const screen::ScreenState& screen,
                      std::array<std::uint8_t, screen::kScreenBytes * 4>& rgba);

}  // namespace velmyr::frontend::web
