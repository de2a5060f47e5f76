#pragma once

#include "numeric/fma_lanes.h"

// VELMYR_AVX_LANES is set by the build where fma_lanes_avx.cpp is compiled for AVX.
#ifndef VELMYR_AVX_LANES
#define VELMYR_AVX_LANES 0
#endif

namespace velmyr::numeric::fma_lanes {

#if VELMYR_AVX_LANES
// The lanes on AVX with split products, for x86-64 processors with AVX but without FMA; call only
// where the processor has AVX.
Stops advance_avx(Block& block, int stop, std::uint32_t active);
#endif

}  // namespace velmyr::numeric::fma_lanes
