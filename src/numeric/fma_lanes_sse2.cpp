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
  using M = __m128d;  // all ones or all zeros in each lane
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
  static D abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  // The exponent field's mask is the bit pattern of +infinity.
  static D exponent_scale(D v) { return _mm_and_pd(v, _mm_set1_pd(__builtin_inf())); }
  static M eq(D a, D b) { return _mm_cmpeq_pd(a, b); }
  static M le(D a, D b) { return _mm_cmple_pd(a, b); }
  static M lt(D a, D b) { return _mm_cmplt_pd(a, b); }
  // a nonzero with the other sign than b's: a with b's sign taken away, below zero.
  static M other_sign(D a, D b) {
    return _mm_cmplt_pd(_mm_xor_pd(a, _mm_and_pd(b, _mm_set1_pd(-0.0))), _mm_setzero_pd());
  }
  // v's neighbour toward zero where m holds (all ones, -1 as an integer), for a nonzero finite v.
  static D toward_zero(D v, M m) {
    return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(v), _mm_castpd_si128(m)));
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
