#pragma once

#include "numeric/fma_lanes.h"

// VELMYR_AVX2_LANES is set by the build where fma_lanes_avx2.cpp is compiled for AVX2 with FMA.
#ifndef VELMYR_AVX2_LANES
#define VELMYR_AVX2_LANES 0
#endif

namespace velmyr::numeric::fma_lanes {

#if VELMYR_AVX2_LANES
// The lanes on AVX2 with FMA; call only where the processor has both.
Stops advance_avx2(Block& block, int stop, std::uint32_t active);
#endif

}  // namespace velmyr::numeric::fma_lanes
