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
  static D abs(D a) { return vabsq_f64(a); }
  static D exponent_scale(D v) {
    return vreinterpretq_f64_u64(vandq_u64(vreinterpretq_u64_f64(v), vdupq_n_u64(0x7FF0000000000000u)));
  }
  static M eq(D a, D b) { return vceqq_f64(a, b); }
  static M le(D a, D b) { return vcleq_f64(a, b); }
  static M lt(D a, D b) { return vcltq_f64(a, b); }
  // a nonzero with the other sign than b's: a with b's sign taken away, below zero.
  static M other_sign(D a, D b) {
    const uint64x2_t sign_of_b = vandq_u64(vreinterpretq_u64_f64(b), vdupq_n_u64(0x8000000000000000u));
    return vcltzq_f64(vreinterpretq_f64_u64(veorq_u64(vreinterpretq_u64_f64(a), sign_of_b)));
  }
  // v's neighbour toward zero where m holds (all ones, -1 as an integer), for a nonzero finite v.
  static D toward_zero(D v, M m) {
    return vreinterpretq_f64_u64(vaddq_u64(vreinterpretq_u64_f64(v), m));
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
