#pragma once

#include "explorer/view_state.h"

namespace velmyr::testing {

// The worst view there is: limit 254 at centre -0.2 + 0i with step 2^-9 (the zoom as at the start).
// Every pixel of its picture lies inside the set, so a frame is 40,000 x 255 orbit updates.
inline constexpr explorer::ViewState kWorstView{-0.2, 0.0, 0x1p-9, 100.0, 254};
inline constexpr double kWorstFrameUpdates = 40000.0 * 255;

}  // namespace velmyr::testing
