#pragma once

#include <cstdint>

#include "numeric/working_format.h"

namespace velmyr::numeric {

__extension__ typedef unsigned __int128 DigitUint128;

// Round and pack: the one rounding of number text's extended arithmetic. `wide` carries the value
// wide * 2^(biased_exponent - 16,383 - 127) with bit 127 set; the result keeps 64 significant bits,
// rounded to nearest with ties to even. The digit procedure keeps its exponents far inside the
// extended range (biased 15,000..17,500), so no overflow or underflow arises here.
inline Working round_and_pack(DigitUint128 wide, int biased_exponent) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  std::uint64_t significand = static_cast<std::uint64_t>(wide >> 64);
  const std::uint64_t dropped = static_cast<std::uint64_t>(wide);
  if (dropped > kHalf || (dropped == kHalf && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = kHalf;
      ++biased_exponent;
    }
  }
  return Working{significand, static_cast<std::uint16_t>(biased_exponent)};
}

// The exact product of two positive normal extended values, rounded once by round_and_pack.
inline Working multiply_extended(Working a, Working b) {
  DigitUint128 wide = static_cast<DigitUint128>(a.significand) * b.significand;
  // Both significands lie in [2^63, 2^64), so the product lies in [2^126, 2^128).
  int exponent = a.sign_exponent + b.sign_exponent - kExponentBias + 1;
  if ((wide >> 127) == 0) {
    wide <<= 1;
    --exponent;
  }
  return round_and_pack(wide, exponent);
}

}  // namespace velmyr::numeric
