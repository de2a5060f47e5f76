// The lanes on AVX, four binary64 lanes to a vector, their products made exact by splitting: for
// x86-64 processors with AVX but without FMA. This unit alone is compiled for AVX (where the build
// targets x86-64), and only runs when the processor reports it; it includes nothing whose inline
// copies another unit could take.
#include "numeric/fma_lanes_avx.h"

#if VELMYR_AVX_LANES

#include <immintrin.h>

#include "numeric/fma_lanes_kernel.h"

namespace velmyr::numeric::fma_lanes {
namespace {

struct AvxVector {
  using D = __m256d;
  using M = __m256d;  // all ones or all zeros in each lane
  static constexpr int kWidth = 4;
  static constexpr bool kFused = false;

  static D set(double v) { return _mm256_set1_pd(v); }
  static D load(const double* p) { return _mm256_load_pd(p); }
  static void store(double* p, D v) { _mm256_store_pd(p, v); }
  static D add(D a, D b) { return _mm256_add_pd(a, b); }
  static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static D max(D a, D b) { return _mm256_max_pd(a, b); }
  static D min(D a, D b) { return _mm256_min_pd(a, b); }
  static D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  // The exponent field's mask is the bit pattern of +infinity.
  static D exponent_scale(D v) { return _mm256_and_pd(v, _mm256_set1_pd(__builtin_inf())); }
  static M eq(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static M le(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static M lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  // a nonzero with the other sign than b's: a with b's sign taken away, below zero.
  static M other_sign(D a, D b) {
    return _mm256_cmp_pd(_mm256_xor_pd(a, _mm256_and_pd(b, _mm256_set1_pd(-0.0))), _mm256_setzero_pd(), _CMP_LT_OQ);
  }
  // Where m holds, a value in the binade of v's neighbour toward zero, for a normal v whose v 2^-53
  // is normal too (AVX has no 64-bit integer add): v - v 2^-53, which is that neighbour for a power
  // of two, and for any other v rounds to v or its neighbour, both in v's binade.
  static D toward_zero(D v, M m) {
    return _mm256_sub_pd(v, _mm256_and_pd(m, _mm256_mul_pd(v, _mm256_set1_pd(0x1p-53))));
  }
  static M not_(M a) { return _mm256_xor_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))); }
  static M and_(M a, M b) { return _mm256_and_pd(a, b); }
  static M or_(M a, M b) { return _mm256_or_pd(a, b); }
  static M xor_(M a, M b) { return _mm256_xor_pd(a, b); }
  static M none() { return _mm256_setzero_pd(); }
  static D select(M m, D a, D b) { return _mm256_blendv_pd(b, a, m); }
  static std::uint32_t bits(M m) { return static_cast<std::uint32_t>(_mm256_movemask_pd(m)); }
};

}  // namespace

Stops advance_avx(Block& block, int stop, std::uint32_t active) {
  return Kernel<AvxVector>::advance(block, stop, active);
}

}  // namespace velmyr::numeric::fma_lanes

#endif
