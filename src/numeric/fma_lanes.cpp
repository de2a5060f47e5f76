#include "numeric/fma_lanes.h"

#include "numeric/fma_lanes_avx.h"
#include "numeric/fma_lanes_avx2.h"
#include "numeric/fma_lanes_kernel.h"
#include "numeric/fma_lanes_neon.h"
#include "numeric/fma_lanes_scalar_vector.h"
#include "numeric/fma_lanes_simd128.h"
#include "numeric/fma_lanes_sse2.h"

namespace velmyr::numeric::fma_lanes {

namespace {

Stops advance_scalar(Block& block, int stop, std::uint32_t active) {
  return Kernel<ScalarVector>::advance(block, stop, active);
}

Stops advance_split(Block& block, int stop, std::uint32_t active) {
  return Kernel<SplitScalarVector>::advance(block, stop, active);
}

bool processor_has_avx2_and_fma() {
#if VELMYR_AVX2_LANES
  // Also asked from static constructors, which may run before the compiler's own has read cpuid.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

#if VELMYR_SSE2_LANES
bool processor_has_avx() {
#if VELMYR_AVX_LANES
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}
#endif

}  // namespace

AdvanceBlock advance_of(LaneKind kind) {
  switch (kind) {
    case LaneKind::integer:
      return nullptr;
    case LaneKind::scalar:
      return advance_scalar;
    case LaneKind::avx2:
#if VELMYR_AVX2_LANES
      if (processor_has_avx2_and_fma()) return advance_avx2;
#endif
      return nullptr;
    case LaneKind::neon:
#if VELMYR_NEON_LANES
      return advance_neon;
#else
      return nullptr;
#endif
    case LaneKind::split:
      return advance_split;
    case LaneKind::sse2:
#if VELMYR_SSE2_LANES
      return advance_sse2;
#else
      return nullptr;
#endif
    case LaneKind::avx:
#if VELMYR_AVX_LANES
      if (processor_has_avx()) return advance_avx;
#endif
      return nullptr;
    case LaneKind::simd128:
#if defined(__EMSCRIPTEN__)
      return simd128_advance();
#else
      return nullptr;
#endif
  }
  return nullptr;
}

LaneKind best_split_lane_kind() {
#if VELMYR_SSE2_LANES
  return processor_has_avx() ? LaneKind::avx : LaneKind::sse2;
#elif defined(__EMSCRIPTEN__)
  // Which WebAssembly program this is, with SIMD128 or without, is settled when it is linked.
  return simd128_advance() != nullptr ? LaneKind::simd128 : LaneKind::split;
#else
  return LaneKind::integer;
#endif
}

LaneKind best_lane_kind() {
  if (processor_has_avx2_and_fma()) return LaneKind::avx2;
    // Where binary64's fused multiply-add is an instruction (riscv64 with D, and others), the scalar
    // form beats the integer arithmetic; elsewhere std::fma may be a slow library routine.
#if VELMYR_NEON_LANES
  return LaneKind::neon;
#elif defined(__FP_FAST_FMA)
  return LaneKind::scalar;
#else
  return best_split_lane_kind();
#endif
}

const char* name_of(LaneKind kind) {
  switch (kind) {
    case LaneKind::integer:
      return "integer";
    case LaneKind::scalar:
      return "scalar";
    case LaneKind::avx2:
      return "avx2";
    case LaneKind::neon:
      return "neon";
    case LaneKind::split:
      return "split";
    case LaneKind::sse2:
      return "sse2";
    case LaneKind::avx:
      return "avx";
    case LaneKind::simd128:
      return "simd128";
  }
  return "?";
}

}  // namespace velmyr::numeric::fma_lanes
