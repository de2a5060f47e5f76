// The lanes on SSE2, two binary64 lanes to a vector, their products made exact by splitting (SSE2
// has no fused multiply-add).
#include "numeric/fma_lanes_sse2.h"

#if VELMYR_SSE2_LANES

#include <emmintrin.h>

#include "numeric/fma_lanes_kernel.h"

namespace velmyr::numeric::fma_lanes {
namespace {

struct Sse2Vector {
  using D = __m128d;
  using M = __m128d;  // all ones or all zeros in each lane: SSE2 selects by whole masks
  static constexpr int kWidth = 2;
  static constexpr bool kFused = false;

  static D set(double v) { return _mm_set1_pd(v); }
  static D load(const double* p) { return _mm_load_pd(p); }
  static void store(double* p, D v) { _mm_store_pd(p, v); }
  static D add(D a, D b) { return _mm_add_pd(a, b); }
  static D sub(D a, D b) { return _mm_sub_pd(a, b); }
  static D mul(D a, D b) { return _mm_mul_pd(a, b); }
  static D max(D a, D b) { return _mm_max_pd(a, b); }
  static D min(D a, D b) { return _mm_min_pd(a, b); }
  static D neg(D a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
  static D abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  // The exponent field's mask is the bit pattern of +infinity.
  static D exponent_scale(D v) { return _mm_and_pd(v, _mm_set1_pd(__builtin_inf())); }
  static M eq(D a, D b) { return _mm_cmpeq_pd(a, b); }
  static M le(D a, D b) { return _mm_cmple_pd(a, b); }
  static M lt(D a, D b) { return _mm_cmplt_pd(a, b); }
  // The sign bit of a ^ b spread over its lane: each 32-bit half's sign shifted in, the high
  // half's copied to both.
  static M sign_differs(D a, D b) {
    const __m128i sign = _mm_srai_epi32(_mm_castpd_si128(_mm_xor_pd(a, b)), 31);
    return _mm_castsi128_pd(_mm_shuffle_epi32(sign, _MM_SHUFFLE(3, 3, 1, 1)));
  }
  static M not_(M a) { return _mm_xor_pd(a, _mm_castsi128_pd(_mm_set1_epi32(-1))); }
  static M and_(M a, M b) { return _mm_and_pd(a, b); }
  static M or_(M a, M b) { return _mm_or_pd(a, b); }
  static M xor_(M a, M b) { return _mm_xor_pd(a, b); }
  static M none() { return _mm_setzero_pd(); }
  static D select(M m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  static std::uint32_t bits(M m) { return static_cast<std::uint32_t>(_mm_movemask_pd(m)); }
};

}  // namespace

Stops advance_sse2(Block& block, int stop, std::uint32_t active) {
  return Kernel<Sse2Vector>::advance(block, stop, active);
}

}  // namespace velmyr::numeric::fma_lanes

#endif
