#pragma once

#include "numeric/fma_lanes.h"

namespace velmyr::numeric::fma_lanes {

#if defined(__EMSCRIPTEN__)
// The lanes on WebAssembly SIMD128, or nullptr in a program built without SIMD128: each WebAssembly
// program links one of the two builds of fma_lanes_simd128.cpp, since a browser without SIMD128
// refuses a whole module that holds one of its instructions.
AdvanceBlock simd128_advance();
#endif

}  // namespace velmyr::numeric::fma_lanes
