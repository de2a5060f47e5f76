#pragma once

#include <cmath>
#include <cstdint>

#include "numeric/bit_cast.h"

namespace velmyr::numeric::fma_lanes {
namespace {

// One binary64 lane, with the fused multiply-add of std::fma (an instruction where the processor
// has one, an exact library routine elsewhere).
struct ScalarVector {
  using D = double;
  using M = bool;
  static constexpr int kWidth = 1;
  static constexpr bool kFused = true;

  static D set(double v) { return v; }
  static D load(const double* p) { return *p; }
  static void store(double* p, D v) { *p = v; }
  static D add(D a, D b) { return a + b; }
  static D sub(D a, D b) { return a - b; }
  static D mul(D a, D b) { return a * b; }
  static D fma(D a, D b, D c) { return std::fma(a, b, c); }
  static D fms(D a, D b, D c) { return std::fma(a, b, -c); }
  static D max(D a, D b) { return a < b ? b : a; }
  static D min(D a, D b) { return a < b ? a : b; }
  static D abs(D a) { return std::fabs(a); }
  // 2^e(v) for a normal v, 0 for a zero.
  static D exponent_scale(D v) {
    return numeric::bit_cast<double>(numeric::bit_cast<std::uint64_t>(v) & 0x7FF0000000000000u);
  }
  static M eq(D a, D b) { return a == b; }
  static M le(D a, D b) { return a <= b; }
  static M lt(D a, D b) { return a < b; }
  // a nonzero with the other sign than b's.
  static M other_sign(D a, D b) { return a != 0.0 && std::signbit(a) != std::signbit(b); }
  // v's neighbour toward zero where m holds, for a nonzero finite v.
  static D toward_zero(D v, M m) {
    return numeric::bit_cast<double>(numeric::bit_cast<std::uint64_t>(v) - (m ? 1u : 0u));
  }
  static M not_(M a) { return !a; }
  static M and_(M a, M b) { return a & b; }
  static M or_(M a, M b) { return a | b; }
  static M xor_(M a, M b) { return a != b; }
  static M none() { return false; }
  static D select(M m, D a, D b) { return m ? a : b; }
  static std::uint32_t bits(M m) { return m ? 1u : 0u; }
};

// One binary64 lane without a fused multiply-add: products made exact by splitting.
struct SplitScalarVector : ScalarVector {
  static constexpr bool kFused = false;
};

}  // namespace
}  // namespace velmyr::numeric::fma_lanes
