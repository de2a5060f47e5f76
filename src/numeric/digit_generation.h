#pragma once

#include <array>
#include <cstdint>

#include "numeric/working_format.h"

namespace velmyr::numeric {

// Sixteen decimal digits d1..d16 (as characters, d1 never '0') and the decimal exponent k of a
// positive finite double a, with a close to 0.d1...d16 * 10^k.
struct SixteenDigits {
  std::array<char, 16> digits{};
  int exponent = 0;
};

// The first guess k at the decimal exponent of the extended value with biased exponent E and top
// significand byte m (128..255): 10^(k-1) <= a < 10^k, or k is one less.
constexpr int estimate_decimal_exponent(int biased_exponent, int top_byte) {
  const std::int32_t s = 19728 * biased_exponent + 77 * (biased_exponent / 256) + 154 * top_byte - 323162868;
  return s >> 16;  // rounds down, also for negative s
}

// The fixed digit procedure: scale by pow10_table, renormalise, add 922 * 2^-64, cut after the 16th
// digit. An exact half in the 17th place is dropped. `a` must be positive and finite.
SixteenDigits generate_digits(double a);

}  // namespace velmyr::numeric
