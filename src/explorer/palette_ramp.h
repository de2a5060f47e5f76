#pragma once

namespace velmyr::explorer {

// Spreads the blue ramp over palette entries 0..limit and makes entry limit + 1 black.
void apply_palette_ramp();

}  // namespace velmyr::explorer
