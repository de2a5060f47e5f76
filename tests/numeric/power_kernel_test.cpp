#include "numeric/power_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric {
namespace {

// A slow, obviously correct model: natural numbers as 32-bit limbs, and interval bounds on log2 and
// on 2^f - 1 carried hundreds of bits beyond the kernel's precision.
class BigNat {
 public:
  BigNat() = default;
  explicit BigNat(std::uint64_t v) {
    while (v != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  bool is_zero() const { return limbs_.empty(); }
  std::size_t bit_length() const {
    if (limbs_.empty()) return 0;
    return 32 * (limbs_.size() - 1) + static_cast<std::size_t>(std::bit_width(limbs_.back()));
  }
  bool bit(std::size_t i) const {
    const std::size_t limb = i / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
  }
  // Bits [from, from + 64) as a number.
  std::uint64_t bits64(std::size_t from) const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 64; ++i) v |= static_cast<std::uint64_t>(bit(from + i)) << i;
    return v;
  }
  bool any_below(std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i) {
      if (bit(i)) return true;
    }
    return false;
  }

  friend BigNat operator+(const BigNat& a, const BigNat& b) {
    BigNat r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()) || carry; ++i) {
      carry += static_cast<std::uint64_t>(a.limb(i)) + b.limb(i);
      r.limbs_.push_back(static_cast<std::uint32_t>(carry));
      carry >>= 32;
    }
    r.trim();
    return r;
  }
  // a - b for a >= b.
  friend BigNat operator-(const BigNat& a, const BigNat& b) {
    BigNat r;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::int64_t d = static_cast<std::int64_t>(a.limb(i)) - b.limb(i) - borrow;
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += std::int64_t{1} << 32;
      r.limbs_.push_back(static_cast<std::uint32_t>(d));
    }
    r.trim();
    return r;
  }
  friend BigNat operator*(const BigNat& a, const BigNat& b) {
    BigNat r;
    r.limbs_.assign(a.limbs_.size() + b.limbs_.size() + 1, 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size() || carry; ++j) {
        carry += r.limbs_[i + j] + static_cast<std::uint64_t>(a.limbs_[i]) * b.limb(j);
        r.limbs_[i + j] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
    }
    r.trim();
    return r;
  }
  friend BigNat operator<<(const BigNat& a, std::size_t n) {
    BigNat r;
    r.limbs_.assign(n / 32, 0);
    std::uint64_t carry = 0;
    for (std::uint32_t l : a.limbs_) {
      carry |= static_cast<std::uint64_t>(l) << (n % 32);
      r.limbs_.push_back(static_cast<std::uint32_t>(carry));
      carry >>= 32;
    }
    r.limbs_.push_back(static_cast<std::uint32_t>(carry));
    r.trim();
    return r;
  }
  friend BigNat operator>>(const BigNat& a, std::size_t n) {
    BigNat r;
    for (std::size_t i = n / 32; i < a.limbs_.size(); ++i) {
      std::uint64_t v = a.limbs_[i] >> (n % 32);
      if (n % 32 != 0) v |= static_cast<std::uint64_t>(a.limb(i + 1)) << (32 - n % 32);
      r.limbs_.push_back(static_cast<std::uint32_t>(v));
    }
    r.trim();
    return r;
  }
  // floor(a / d) for a small divisor.
  friend BigNat operator/(const BigNat& a, std::uint32_t d) {
    BigNat r;
    r.limbs_.assign(a.limbs_.size(), 0);
    std::uint64_t rest = 0;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      rest = (rest << 32) | a.limbs_[i];
      r.limbs_[i] = static_cast<std::uint32_t>(rest / d);
      rest %= d;
    }
    r.trim();
    return r;
  }
  friend std::strong_ordering operator<=>(const BigNat& a, const BigNat& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
  }
  [[maybe_unused]] friend bool operator==(const BigNat& a, const BigNat& b) = default;

 private:
  std::uint32_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

BigNat power_of_two(std::size_t n) { return BigNat(1) << n; }
BigNat ceiling_shift(const BigNat& a, std::size_t n) {
  BigNat r = a >> n;
  return a.any_below(n) ? r + BigNat(1) : r;
}

// The working value nearest to n x 2^scale (n > 0), ties to even, for results in the normal range.
Working round_model(const BigNat& n, std::int64_t scale, bool negative) {
  const std::size_t length = n.bit_length();
  std::uint64_t sig = 0;
  std::int64_t top = static_cast<std::int64_t>(length) - 1 + scale;  // exponent of the top bit
  if (length <= 64) {
    sig = n.bits64(0) << (64 - length);
  } else {
    const std::size_t dropped = length - 64;
    sig = n.bits64(dropped);
    const bool half = n.bit(dropped - 1);
    const bool sticky = n.any_below(dropped - 1);
    if (half && (sticky || (sig & 1) != 0)) {
      if (++sig == 0) {
        sig = kIntegerBit;
        ++top;
      }
    }
  }
  return make_working(negative, static_cast<int>(top + kExponentBias), sig);
}

// ln 2 within [lo, hi] x 2^-kPrecision, from ln 2 = sum over k >= 1 of 1 / (k 2^k).
constexpr std::size_t kPrecision = 420;
struct Bounds {
  BigNat lo;
  BigNat hi;
};
const Bounds& ln2_bounds() {
  static const Bounds bounds = [] {
    Bounds b;
    const std::uint32_t terms = kPrecision + 8;
    for (std::uint32_t k = 1; k <= terms; ++k) {
      const BigNat unit = power_of_two(kPrecision - std::min<std::size_t>(k, kPrecision));
      const BigNat term = unit / k;
      b.lo = b.lo + term;
      b.hi = b.hi + term + BigNat(1);
    }
    b.hi = b.hi + BigNat(1);  // the tail, below 2^-terms
    return b;
  }();
  return bounds;
}

// log2(m / 2^63) within [lo, lo + 1] x 2^-bits, by repeated squaring: each square of the reduced
// argument above 2 is the next binary digit. Lower and upper bounds are squared side by side, and
// the digits stop where they disagree.
struct Log2Digits {
  BigNat lo;
  std::size_t bits;
};
Log2Digits log2_significand(std::uint64_t m) {
  constexpr std::size_t kWork = 400;
  constexpr std::size_t kWanted = 300;
  BigNat lo = BigNat(m) << (kWork - 63);
  BigNat hi = lo;
  const BigNat two = power_of_two(kWork + 1);
  Log2Digits d{BigNat(), 0};
  while (d.bits < kWanted) {
    lo = (lo * lo) >> kWork;
    hi = ceiling_shift(hi * hi, kWork);
    const bool digit = lo >= two;
    if (digit != (hi >= two)) break;
    if (digit) {
      lo = lo >> 1;
      hi = ceiling_shift(hi, 1);
    }
    d.lo = (d.lo << 1) + BigNat(digit ? 1 : 0);
    ++d.bits;
  }
  return d;
}

// The model of y x log2(x) rounded to 64 bits, or nothing when the bounds straddle a rounding
// boundary.
std::optional<Working> model_y_log2_x(Working x, Working y) {
  const Log2Digits d = log2_significand(x.significand);
  if (d.bits < 200) return std::nullopt;
  const std::int64_t e = exponent_field(x) - kExponentBias;
  const BigNat whole = BigNat(static_cast<std::uint64_t>(e < 0 ? -e : e)) << d.bits;
  // |log2 x| in units of 2^-bits: e + f for e >= 0, |e| - f for e < 0 (f in [lo, lo + 1]).
  BigNat lo = e >= 0 ? whole + d.lo : whole - d.lo - BigNat(1);
  BigNat hi = e >= 0 ? whole + d.lo + BigNat(1) : whole - d.lo;
  if (lo.is_zero() || hi.is_zero()) return std::nullopt;
  const bool negative = is_negative(y) != (e < 0);
  const std::int64_t scale = exponent_field(y) - kExponentBias - 63 - static_cast<std::int64_t>(d.bits);
  const Working a = round_model(BigNat(y.significand) * lo, scale, negative);
  const Working b = round_model(BigNat(y.significand) * hi, scale, negative);
  if (!(a == b)) return std::nullopt;
  return a;
}

// The model of 2^f - 1 for 0 < f <= 1/2: w = f ln 2 and 2^f - 1 = w x sum of w^j / (j + 1)!, with
// every bound rounded outward.
std::optional<Working> model_exp2_minus_one(Working f) {
  const soft::Unpacked u = soft::unpack(f);
  const std::int64_t f_shift = kExponentBias + 63 - u.exponent;  // f = sig x 2^-f_shift
  const Bounds& ln2 = ln2_bounds();
  // w in units of 2^-kPrecision.
  const auto shifted = [&](const BigNat& v, bool up) {
    const auto n = static_cast<std::size_t>(f_shift);
    if (n > 4 * kPrecision) return up ? BigNat(1) : BigNat();
    return up ? ceiling_shift(v, n) : v >> n;
  };
  const BigNat w_lo = shifted(BigNat(u.sig) * ln2.lo, false);
  const BigNat w_hi = shifted(BigNat(u.sig) * ln2.hi, true);
  BigNat term_lo = power_of_two(kPrecision);
  BigNat term_hi = term_lo;
  BigNat sum_lo = term_lo;
  BigNat sum_hi = term_hi;
  for (std::uint32_t j = 1; !term_hi.is_zero(); ++j) {
    term_lo = ((term_lo * w_lo) >> kPrecision) / (j + 1);
    term_hi = ceiling_shift(term_hi * w_hi, kPrecision) / (j + 1) + BigNat(1);
    sum_lo = sum_lo + term_lo;
    sum_hi = sum_hi + term_hi;
    if (term_hi < BigNat(4)) break;
  }
  sum_hi = sum_hi + BigNat(8);  // the rest of the series, below twice the last term
  const std::int64_t scale = -f_shift - 2 * static_cast<std::int64_t>(kPrecision);
  const Working a = round_model(BigNat(u.sig) * ln2.lo * sum_lo, scale, false);
  const Working b = round_model(BigNat(u.sig) * ln2.hi * sum_hi, scale, false);
  if (!(a == b)) return std::nullopt;
  return a;
}

std::string text(Working w) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04X:%016llX", w.sign_exponent,
                static_cast<unsigned long long>(w.significand));
  return buffer;
}

TEST(PowerKernelConstants, AreTheNearest128BitValues) {
  const Bounds& ln2 = ln2_bounds();
  const BigNat ln2_const = (BigNat(power_kernel::kLn2High) << 64) + BigNat(power_kernel::kLn2Low);
  // |kLn2 - ln 2 x 2^128| < 1/2, in units of 2^-(kPrecision - 128 + 1).
  const std::size_t down = kPrecision - 128;
  EXPECT_LT((ln2_const << (down + 1)), (ln2.lo << 1) + power_of_two(down));
  EXPECT_GT((ln2_const << (down + 1)) + power_of_two(down), ln2.hi << 1);
  // |c - 2^127 / ln 2| < 1/2  <=>  2 c ln 2 - 2^128 within (-ln 2, ln 2).
  const BigNat c = (BigNat(power_kernel::kTwoOverLn2High) << 64) + BigNat(power_kernel::kTwoOverLn2Low);
  const BigNat target = power_of_two(128 + kPrecision);
  EXPECT_GT((c << 1) * ln2.lo + ln2.hi, target);
  EXPECT_LT((c << 1) * ln2.hi, target + ln2.lo);
  // The halving threshold is floor(sqrt(2) x 2^63).
  const BigNat s(power_kernel::kSqrt2Significand);
  EXPECT_LE(s * s, power_of_two(127));
  EXPECT_GT((s + BigNat(1)) * (s + BigNat(1)), power_of_two(127));
}

// Normal operands: random significands with exponents across the format, and bases next to 1 and
// to powers of two, where log2 is tiny or cancels against the exponent.
Working base(std::mt19937_64& rng) {
  const std::uint64_t sig = rng() | kIntegerBit;
  switch (rng() % 5) {
    case 0:
      return make_working(false, static_cast<int>(1 + rng() % 32766), sig);
    case 4:  // either side of the halving threshold, where the reduced argument is farthest from 1
      return make_working(false, kExponentBias + static_cast<int>(rng() % 3) - 1,
                          power_kernel::kSqrt2Significand - (1u << 20) + (rng() % (1u << 21)));
    case 1:
      return make_working(false, kExponentBias + static_cast<int>(rng() % 9) - 4, sig);
    case 2:
      return make_working(false, kExponentBias, kIntegerBit + (rng() % 4096));  // just above 1
    default:
      return make_working(false, kExponentBias - 1, ~std::uint64_t{0} - (rng() % 4096));  // below 1
  }
}

TEST(PowerKernel, YLog2XIsTheCorrectlyRoundedValue) {
  std::mt19937_64 rng(0x106A);
  int undecided = 0;
  for (int i = 0; i < 600; ++i) {
    const Working x = base(rng);
    // y keeps t within the normal range; 2.0 is the explorer's exponent.
    const Working y =
        i % 3 == 0 ? make_working(false, kExponentBias + 1, kIntegerBit)
                   : make_working((rng() & 1) != 0, kExponentBias + static_cast<int>(rng() % 200) - 100,
                                  rng() | kIntegerBit);
    FaultFlags status;
    const Working t = power_kernel::y_log2_x(x, y, status);
    const std::optional<Working> model = model_y_log2_x(x, y);
    if (!model) {
      ++undecided;
      continue;
    }
    ASSERT_EQ(text(t), text(*model)) << "x " << text(x) << " y " << text(y);
    EXPECT_FALSE(status.any());
  }
  EXPECT_LE(undecided, 2);
}

TEST(PowerKernel, YLog2XExactCasesAndRange) {
  FaultFlags status;
  const Working two = make_working(false, kExponentBias + 1, kIntegerBit);
  // log2 of a power of two is its exponent exactly; log2 1 is zero with y's sign.
  EXPECT_EQ(text(power_kernel::y_log2_x(make_working(false, kExponentBias + 5, kIntegerBit), two, status)),
            text(make_working(false, kExponentBias + 3, 0xA000000000000000u)));  // 10
  EXPECT_EQ(
      text(power_kernel::y_log2_x(make_working(false, kExponentBias, kIntegerBit), negated(two), status)),
      text(make_working(true, 0, 0)));
  EXPECT_FALSE(status.any());
  // A huge y overflows the working format: infinity with the overflow status.
  const Working huge = make_working(false, 32766, kIntegerBit);
  EXPECT_EQ(text(power_kernel::y_log2_x(make_working(false, 32000, kIntegerBit), huge, status)),
            text(make_working(false, 0x7FFF, kIntegerBit)));
  EXPECT_TRUE(status.has(FaultFlags::kOverflow));
  // A tiny y gives a subnormal t without any status.
  FaultFlags quiet;
  const Working tiny = power_kernel::y_log2_x(make_working(false, kExponentBias + 1, kIntegerBit),
                                              make_working(false, 1, kIntegerBit), quiet);
  EXPECT_EQ(text(tiny), text(make_working(false, 1, kIntegerBit)));
  EXPECT_FALSE(quiet.any());
}

TEST(PowerKernel, Exp2MinusOneIsTheCorrectlyRoundedValue) {
  std::mt19937_64 rng(0xE2);
  int undecided = 0;
  for (int i = 0; i < 600; ++i) {
    // f in (0, 1/2]: mostly of the size that splitting t into n + f leaves, some tiny, a few subnormal.
    Working f;
    switch (i % 6) {
      case 0:
        f = make_working(false, kExponentBias - 1 - static_cast<int>(rng() % 200), rng() | kIntegerBit);
        break;
      case 1:
        f = make_working(false, 0, (rng() >> 1) | 1);
        break;
      case 2:
        f = make_working(false, kExponentBias - 1, kIntegerBit);
        break;
      default:
        f = make_working(false, kExponentBias - 2 - static_cast<int>(rng() % 8), rng() | kIntegerBit);
    }
    FaultFlags status;
    const Working r = power_kernel::exp2_minus_one(f, status);
    const soft::Unpacked u = soft::unpack(r);
    if (u.exponent < 1) continue;  // subnormal results: the model rounds normal ones only
    const std::optional<Working> model = model_exp2_minus_one(f);
    if (!model) {
      ++undecided;
      continue;
    }
    ASSERT_EQ(text(r), text(*model)) << "f " << text(f);
  }
  EXPECT_LE(undecided, 2);
  FaultFlags status;
  EXPECT_EQ(text(power_kernel::exp2_minus_one(make_working(false, 0, 0), status)),
            text(make_working(false, 0, 0)));
}

}  // namespace
}  // namespace velmyr::numeric
