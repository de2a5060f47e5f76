#include "numeric/power_kernel.h"

#include <bit>

#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric::power_kernel {

namespace {

using soft::divide_wide;
using soft::from_halves;
using soft::high_half;
using soft::leading_zeros;
using soft::low_half;
using soft::multiply_wide;
using soft::Uint128;

constexpr Uint128 kOne127 = from_halves(kIntegerBit, 0);  // 1 in the 1.127 fixed point
constexpr Uint128 kLn2 = from_halves(kLn2High, kLn2Low);
constexpr Uint128 kTwoOverLn2 = from_halves(kTwoOverLn2High, kTwoOverLn2Low);

// Series lengths: the first omitted term of atanh(s)/s is s^52 / 53 < 2^-137 for |s| <= 0.172, and
// that of (e^w - 1)/w is w^27 / 28! < 2^-134 for w <= 0.347.
constexpr int kAtanhTerms = 26;
constexpr int kExpTerms = 27;

struct Product256 {
  Uint128 high;
  Uint128 low;
};

Product256 multiply(Uint128 a, Uint128 b) {
  const Uint128 p00 = multiply_wide(low_half(a), low_half(b));
  const Uint128 p01 = multiply_wide(low_half(a), high_half(b));
  const Uint128 p10 = multiply_wide(high_half(a), low_half(b));
  const Uint128 p11 = multiply_wide(high_half(a), high_half(b));
  const Uint128 middle = Uint128{high_half(p00)} + low_half(p01) + low_half(p10);
  return {p11 + high_half(p01) + high_half(p10) + high_half(middle),
          from_halves(low_half(middle), low_half(p00))};
}

// floor(a x b / 2^128).
Uint128 multiply_high(Uint128 a, Uint128 b) { return multiply(a, b).high; }

Uint128 shift_right(Uint128 v, int count) { return count >= 128 ? 0 : v >> count; }

// n / d, a small divisor.
Uint128 divided(Uint128 n, std::uint64_t d) { return divide_wide(n, Uint128{d}).quotient; }

// floor(n x 2^128 / d) for n < d < 2^66, in three long-division steps of 62, 62 and 4 quotient
// bits: each step's remainder is below d, so the next dividend stays below 2^128.
Uint128 fraction_quotient(Uint128 n, Uint128 d) {
  const soft::WideDivision<Uint128> first = divide_wide(n << 62, d);
  const soft::WideDivision<Uint128> second = divide_wide(first.remainder << 62, d);
  const soft::WideDivision<Uint128> third = divide_wide(second.remainder << 4, d);
  return (first.quotient << 66) | (second.quotient << 4) | third.quotient;
}

// A value sig x 2^(exponent - 127) with sig normalised (bit 127 set).
struct Wide {
  bool negative;
  std::int32_t exponent;
  Uint128 sig;
};

// Rounds a 192-bit significand (high 128 bits, low 64 bits) times 2^(exponent - 16383 - 63 - 128)
// once to the working format; the top bit of `high` is bit 127 or 126.
Working round_192(FaultFlags& status, bool negative, std::int32_t exponent, Uint128 high, std::uint64_t low) {
  if ((high_half(high) & kIntegerBit) == 0) {
    high = (high << 1) | (low >> 63);
    low <<= 1;
    --exponent;
  }
  const std::uint64_t extra = low_half(high) | (low != 0 ? 1 : 0);
  return soft::round_pack_working(status, negative, exponent, high_half(high), extra);
}

// log2 m' for the significand m of x, where m' = m x 2^-63, or m x 2^-64 when m is above sqrt(2)
// (then *halved is set), so that |log2 m'| <= 1/2. Truncation errors stay below 2^-122 relative.
// With s = (m' - 1) / (m' + 1), log2 m' = (2 / ln 2) x s x atanh(s) / s, and |s| <= 0.172.
Wide log2_reduced(std::uint64_t m, bool* halved) {
  *halved = m > kSqrt2Significand;
  const Uint128 one = from_halves(1, 0);
  const Uint128 z = *halved ? static_cast<Uint128>(m) : static_cast<Uint128>(m) << 1;  // m' x 2^64
  if (z == one) return Wide{false, 0, 0};
  const bool below = z < one;
  const auto num = static_cast<std::uint64_t>(below ? one - z : z - one);  // |m' - 1| x 2^64
  const Uint128 den = z + one;                                             // (m' + 1) x 2^64
  // q = s x 2^(128 + k): num << k has its top bit set and is below den, so q has 126..128 bits.
  const int k = std::countl_zero(num);
  Uint128 q = fraction_quotient(static_cast<Uint128>(num) << k, den);
  const int q_shift = leading_zeros(q);
  q <<= q_shift;  // s = q x 2^(-128 - k - q_shift)

  // s^2 in units of 2^-128, and atanh(s) / s = sum of s^(2j) / (2j + 1) by Horner, in 1.127.
  const Uint128 s2 = shift_right(multiply_high(q, q), 2 * (k + q_shift));
  Uint128 acc = divided(kOne127, 2 * kAtanhTerms - 1);
  for (int j = kAtanhTerms - 2; j >= 0; --j) {
    acc = divided(kOne127, static_cast<std::uint64_t>(2 * j + 1)) + multiply_high(acc, s2);
  }

  // s x acc x (2 / ln 2), renormalising after each product.
  Uint128 p = multiply_high(q, acc);  // s x A = p x 2^(-127 - k - q_shift), p >= 2^126
  std::int32_t exponent = -k - q_shift;
  if ((high_half(p) & kIntegerBit) == 0) {
    p <<= 1;
    --exponent;
  }
  p = multiply_high(p, kTwoOverLn2);  // x (2 / ln 2) = kTwoOverLn2 x 2^-126
  exponent += 2;
  if ((high_half(p) & kIntegerBit) == 0) {
    p <<= 1;
    --exponent;
  }
  return Wide{below, exponent, p};
}

}  // namespace

Working y_log2_x(Working x, Working y, FaultFlags& status) {
  bool halved = false;
  const Wide fraction = log2_reduced(x.significand, &halved);
  const std::int32_t e = exponent_field(x) - kExponentBias + (halved ? 1 : 0);

  // log2 x = e + fraction, with |fraction| <= 1/2, as a Wide value.
  Wide log2x{};
  if (e == 0) {
    if (fraction.sig == 0) return soft::zero(is_negative(y));  // log2 1 = 0 exactly
    log2x = fraction;
  } else {
    // Fixed point with |e| in the top bits: |e| + 1/2 < 2^b, so the sum stays below bit 127.
    const auto magnitude = static_cast<std::uint32_t>(e < 0 ? -e : e);
    const int b = std::bit_width(magnitude);
    const int point = 127 - b;
    Uint128 fixed = static_cast<Uint128>(magnitude) << point;
    const Uint128 aligned = shift_right(fraction.sig, b - fraction.exponent);
    if (fraction.negative == (e < 0)) {
      fixed += aligned;
    } else {
      fixed -= aligned;
    }
    const int shift = leading_zeros(fixed);
    log2x = Wide{e < 0, b - shift, fixed << shift};
  }

  // The exact 192-bit product with y's significand, rounded once.
  const Uint128 high = multiply_wide(y.significand, high_half(log2x.sig));
  const Uint128 low = multiply_wide(y.significand, low_half(log2x.sig));
  const Uint128 top = high + high_half(low);
  return round_192(status, is_negative(y) != log2x.negative, exponent_field(y) + log2x.exponent + 1, top,
                   low_half(low));
}

Working exp2_minus_one(Working f, FaultFlags& status) {
  const soft::Unpacked u = soft::unpack(f);
  if (u.kind != soft::Kind::finite) return soft::zero(false);

  // w = f x ln 2, truncated to 128 bits: w = sig x 2^(w_exponent - 127).
  const Uint128 high = multiply_wide(u.sig, high_half(kLn2));
  const Uint128 low = multiply_wide(u.sig, low_half(kLn2));
  Uint128 w = high + high_half(low);
  std::int32_t w_exponent = u.exponent - kExponentBias;
  if ((high_half(w) & kIntegerBit) == 0) {
    w = (w << 1) | (low_half(low) >> 63);
    --w_exponent;
  }

  // (e^w - 1) / w = 1 + w/2 (1 + w/3 (1 + ... (1 + w/N))), in 1.127, with w in units of 2^-128.
  const Uint128 w_fixed = shift_right(w, -(w_exponent + 1));
  Uint128 acc = kOne127;
  for (int k = kExpTerms; k >= 2; --k) {
    acc = kOne127 + divided(multiply_high(acc, w_fixed), static_cast<std::uint64_t>(k));
  }

  // 2^f - 1 = w x acc: the 256-bit product, rounded once.
  const Product256 p = multiply(w, acc);
  return round_192(status, false, w_exponent + kExponentBias + 1, p.high,
                   high_half(p.low) | (low_half(p.low) != 0 ? 1 : 0));
}

}  // namespace velmyr::numeric::power_kernel
