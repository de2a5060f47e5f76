// The lanes on AArch64's Advanced SIMD (NEON), two binary64 lanes to a vector; every AArch64
// processor has it, fused multiply-add included.
#include "numeric/fma_lanes_neon.h"

#if VELMYR_NEON_LANES

#include <arm_neon.h>

#include "numeric/fma_lanes_kernel.h"

namespace velmyr::numeric::fma_lanes {
namespace {

struct NeonVector {
  using D = float64x2_t;
  using M = uint64x2_t;  // all ones or all zeros in each lane
  static constexpr int kWidth = 2;
  static constexpr bool kFused = true;

  static D set(double v) { return vdupq_n_f64(v); }
  static D load(const double* p) { return vld1q_f64(p); }
  static void store(double* p, D v) { vst1q_f64(p, v); }
  static D add(D a, D b) { return vaddq_f64(a, b); }
  static D sub(D a, D b) { return vsubq_f64(a, b); }
  static D mul(D a, D b) { return vmulq_f64(a, b); }
  static D fma(D a, D b, D c) { return vfmaq_f64(c, a, b); }
  static D fms(D a, D b, D c) { return vnegq_f64(vfmsq_f64(c, a, b)); }
  static D max(D a, D b) { return vmaxq_f64(a, b); }
  static D min(D a, D b) { return vminq_f64(a, b); }
  static D neg(D a) { return vnegq_f64(a); }
  static D abs(D a) { return vabsq_f64(a); }
  static D exponent_scale(D v) {
    return vreinterpretq_f64_u64(vandq_u64(vreinterpretq_u64_f64(v), vdupq_n_u64(0x7FF0000000000000u)));
  }
  static M eq(D a, D b) { return vceqq_f64(a, b); }
  static M le(D a, D b) { return vcleq_f64(a, b); }
  static M lt(D a, D b) { return vcltq_f64(a, b); }
  // All ones where the sign bits differ: the exclusive or's sign bit, spread by an arithmetic shift.
  static M sign_differs(D a, D b) {
    const uint64x2_t x = veorq_u64(vreinterpretq_u64_f64(a), vreinterpretq_u64_f64(b));
    return vreinterpretq_u64_s64(vshrq_n_s64(vreinterpretq_s64_u64(x), 63));
  }
  static M not_(M a) { return vreinterpretq_u64_u32(vmvnq_u32(vreinterpretq_u32_u64(a))); }
  static M and_(M a, M b) { return vandq_u64(a, b); }
  static M or_(M a, M b) { return vorrq_u64(a, b); }
  static M none() { return vdupq_n_u64(0); }
  static D select(M m, D a, D b) { return vbslq_f64(m, a, b); }
  static std::uint32_t bits(M m) {
    return static_cast<std::uint32_t>((vgetq_lane_u64(m, 0) & 1) | ((vgetq_lane_u64(m, 1) & 1) << 1));
  }
};

}  // namespace

Stops advance_neon(Block& block, int stop, std::uint32_t active) {
  return Kernel<NeonVector>::advance(block, stop, active);
}

}  // namespace velmyr::numeric::fma_lanes

#endif
