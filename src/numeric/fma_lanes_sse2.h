#pragma once

#include "numeric/fma_lanes.h"

// SSE2 is part of every x86-64 processor, and of every processor the i686 build runs on (it is
// built with -msse2 for binary64's rounding), so the unit is there wherever the compiler targets it.
#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define VELMYR_SSE2_LANES 1
#else
#define VELMYR_SSE2_LANES 0
#endif

namespace velmyr::numeric::fma_lanes {

#if VELMYR_SSE2_LANES
// The lanes on SSE2, with split products: for x86 processors without FMA.
Stops advance_sse2(Block& block, int stop, std::uint32_t active);
#endif

}  // namespace velmyr::numeric::fma_lanes
