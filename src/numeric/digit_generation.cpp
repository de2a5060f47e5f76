#include "numeric/digit_generation.h"

#include <cstdlib>

#include "numeric/pow10_table.h"
#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric {

namespace {

// 922 * 2^-64, just under half a unit of the 16th digit of a value in [0.1, 1).
constexpr std::uint64_t kAddendUnits = 922;
// 1 - 922 * 2^-64: significand FFFFFFFFFFFFFC66h with value significand * 2^-64.
constexpr Working kRenormaliseThreshold{0xFFFFFFFFFFFFFC66u, kExponentBias - 1};
// The extended value nearest to 0.1: significand * 2^-67.
constexpr Working kOneTenth{0xCCCCCCCCCCCCCCCDu, kExponentBias - 4};

// The software backend's operations on the procedure's positive normal values. Its exponents stay far
// inside the working range (biased 15,000..17,500), so no fault can arise and none is kept.
Working product(Working a, Working b) {
  FaultFlags unused;
  return soft::multiply(unused, a, b);
}
bool at_least(Working a, Working b) {
  FaultFlags unused;
  return soft::compare(unused, a, b) != Ordering::less;
}

}  // namespace

SixteenDigits generate_digits(double a) {
  // Step 1: widen a to the extended format, exactly (subnormals come out normalised).
  Working s = soft::load_binary64(a);

  // Step 2: estimate the decimal exponent from the binary exponent and the top significand byte.
  int k = estimate_decimal_exponent(s.sign_exponent, static_cast<int>(s.significand >> 56));

  // Step 3: s = a * 10^-k, one rounded product per nonzero octal digit of |k| (|k| <= 323).
  const std::array<Working, kPow10TableSize>& table = k > 0 ? kPow10Negative : kPow10Positive;
  const int magnitude = std::abs(k);
  const int octal[3] = {magnitude & 7, (magnitude >> 3) & 7, magnitude >> 6};
  for (int group = 0; group < 3; ++group) {
    if (octal[group] != 0) {
      s = product(s, table[static_cast<std::size_t>(7 * group + octal[group] - 1)]);
    }
  }

  // Step 4: renormalise, so that adding the addend cannot carry into a 17th digit.
  if (at_least(s, kRenormaliseThreshold)) {
    ++k;
    s = product(s, kOneTenth);
  }

  // Step 5: s * 2^72 is an integer below 2^72 (s is at least 0.0999, so its biased exponent is at
  // least 16,379). Add the addend in that fixed point and take the digits off by multiplying by ten.
  constexpr int kFractionBits = 72;
  soft::Uint128 fixed = static_cast<soft::Uint128>(s.significand)
                        << (s.sign_exponent - (kExponentBias + 63 - kFractionBits));
  fixed += static_cast<soft::Uint128>(kAddendUnits) << (kFractionBits - 64);
  constexpr soft::Uint128 kFractionMask = (static_cast<soft::Uint128>(1) << kFractionBits) - 1;
  SixteenDigits result;
  for (char& digit : result.digits) {
    fixed = (fixed << 3) + (fixed << 1);  // times ten
    digit = static_cast<char>('0' + static_cast<int>(fixed >> kFractionBits));
    fixed &= kFractionMask;
  }
  result.exponent = k;
  return result;
}

}  // namespace velmyr::numeric
