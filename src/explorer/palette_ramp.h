#pragma once

#include <cstdint>

#include "screen/screen_machine.h"

namespace velmyr::explorer {

// Spreads the blue ramp over palette entries 0..limit and makes entry limit + 1 black.
void apply_palette_ramp(screen::ScreenMachine& machine, std::int16_t limit);

}  // namespace velmyr::explorer
