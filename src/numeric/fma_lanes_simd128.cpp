// The lanes on WebAssembly SIMD128 (f64x2: two binary64 lanes to a vector), their products made
// exact by splitting: WebAssembly's one fused multiply-add, relaxed SIMD's, may round twice. Built
// twice for the page, with -msimd128 and without; the build without has no lanes of its own here.
#include "numeric/fma_lanes_simd128.h"

#if defined(__EMSCRIPTEN__)

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include "numeric/fma_lanes_kernel.h"

namespace velmyr::numeric::fma_lanes {
namespace {

struct Simd128Vector {
  using D = v128_t;
  using M = v128_t;  // all ones or all zeros in each lane
  static constexpr int kWidth = 2;
  static constexpr bool kFused = false;

  static D set(double v) { return wasm_f64x2_splat(v); }
  static D load(const double* p) { return wasm_v128_load(p); }
  static void store(double* p, D v) { wasm_v128_store(p, v); }
  static D add(D a, D b) { return wasm_f64x2_add(a, b); }
  static D sub(D a, D b) { return wasm_f64x2_sub(a, b); }
  static D mul(D a, D b) { return wasm_f64x2_mul(a, b); }
  // The pseudo-minimum and maximum (b < a ? b : a, a < b ? b : a): the lanes compare magnitudes
  // only, and these are the processors' own instructions.
  static D max(D a, D b) { return wasm_f64x2_pmax(a, b); }
  static D min(D a, D b) { return wasm_f64x2_pmin(a, b); }
  static D abs(D a) { return wasm_f64x2_abs(a); }
  static D exponent_scale(D v) { return wasm_v128_and(v, wasm_i64x2_splat(0x7FF0000000000000)); }
  static M eq(D a, D b) { return wasm_f64x2_eq(a, b); }
  static M le(D a, D b) { return wasm_f64x2_le(a, b); }
  static M lt(D a, D b) { return wasm_f64x2_lt(a, b); }
  // a nonzero with the other sign than b's: a with b's sign taken away, below zero.
  static M other_sign(D a, D b) {
    return wasm_f64x2_lt(wasm_v128_xor(a, wasm_v128_and(b, wasm_f64x2_splat(-0.0))), wasm_f64x2_splat(0.0));
  }
  // v's neighbour toward zero where m holds (all ones, -1 as an integer), for a nonzero finite v.
  static D toward_zero(D v, M m) { return wasm_i64x2_add(v, m); }
  static M not_(M a) { return wasm_v128_not(a); }
  static M and_(M a, M b) { return wasm_v128_and(a, b); }
  static M or_(M a, M b) { return wasm_v128_or(a, b); }
  static M xor_(M a, M b) { return wasm_v128_xor(a, b); }
  static M none() { return wasm_i64x2_splat(0); }
  static D select(M m, D a, D b) { return wasm_v128_bitselect(a, b, m); }
  static std::uint32_t bits(M m) { return wasm_i64x2_bitmask(m); }
};

Stops advance_simd128(Block& block, int stop, std::uint32_t active) {
  return Kernel<Simd128Vector>::advance(block, stop, active);
}

}  // namespace

AdvanceBlock simd128_advance() { return advance_simd128; }

}  // namespace velmyr::numeric::fma_lanes

#else

namespace velmyr::numeric::fma_lanes {
AdvanceBlock simd128_advance() { return nullptr; }
}  // namespace velmyr::numeric::fma_lanes

#endif
#endif
