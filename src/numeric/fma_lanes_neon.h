/*
 * Declares the NEON lane advance on AArch64 builds that have NEON.
 */
#pragma once

#include "numeric/fma_lanes.h"

#if defined(__aarch64__) && defined(__ARM_NEON)
#define VELMYR_NEON_LANES 1
#else
// With 0, advance_neon is neither declared nor defined, so callers must test this macro.
#define VELMYR_NEON_LANES 0
#endif

namespace velmyr::numeric::fma_lanes {

#if VELMYR_NEON_LANES
Stops advance_neon(Block& block, int stop, std::uint32_t active);
#endif

}  // namespace velmyr::numeric::fma_lanes
