// The digit procedure against a slow exact model: every number is a big integer, every extended value
// a 64-bit significand times a power of two, and every rounding is done here from the exact result.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numeric/digit_generation.h"
#include "numeric/number_text.h"
#include "numeric/pow10_table.h"
#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric {
namespace {

// An unsigned integer of up to 3,072 bits (the largest here, 10^400 times 2^1,200, needs about 2,530):
// 32-bit limbs, least significant first, held in place so that the model allocates nothing.
class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t v) {
    limbs_[0] = static_cast<std::uint32_t>(v);
    limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    size_ = 2;
    trim();
  }

  static BigUint power_of_two(int n) { return BigUint(1) << n; }
  static const BigUint& power_of_ten(int n) {
    static const std::vector<BigUint> powers = [] {
      std::vector<BigUint> p{BigUint(1)};
      for (int i = 1; i <= 400; ++i) p.push_back(p.back() * BigUint(10));
      return p;
    }();
    return powers.at(static_cast<std::size_t>(n));
  }

  bool is_zero() const { return size_ == 0; }
  int bit_length() const {
    return size_ == 0 ? 0
                      : 32 * (size_ - 1) + 32 - std::countl_zero(limbs_[static_cast<std::size_t>(size_ - 1)]);
  }
  bool bit(int i) const { return i / 32 < size_ && ((limb(i / 32) >> (i % 32)) & 1) != 0; }
  bool any_bit_below(int i) const {
    for (int j = 0; j < i / 32 && j < size_; ++j) {
      if (limb(j) != 0) return true;
    }
    return i % 32 != 0 && (limb(i / 32) & ((std::uint32_t{1} << (i % 32)) - 1)) != 0;
  }
  std::uint64_t to_u64() const {
    EXPECT_LE(bit_length(), 64);
    return (std::uint64_t{limb(1)} << 32) | limb(0);
  }

  friend BigUint operator+(const BigUint& a, const BigUint& b) {
    BigUint r;
    r.resize(std::max(a.size_, b.size_) + 1);
    std::uint64_t carry = 0;
    for (int i = 0; i < r.size_; ++i) {
      carry += std::uint64_t{a.limb(i)} + b.limb(i);
      r.set(i, static_cast<std::uint32_t>(carry));
      carry >>= 32;
    }
    r.trim();
    return r;
  }
  // Requires a >= b.
  friend BigUint operator-(const BigUint& a, const BigUint& b) {
    BigUint r;
    r.resize(a.size_);
    std::int64_t borrow = 0;
    for (int i = 0; i < a.size_; ++i) {
      std::int64_t d = std::int64_t{a.limb(i)} - b.limb(i) - borrow;
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += std::int64_t{1} << 32;
      r.set(i, static_cast<std::uint32_t>(d));
    }
    EXPECT_EQ(borrow, 0);
    r.trim();
    return r;
  }
  friend BigUint operator*(const BigUint& a, const BigUint& b) {
    BigUint r;
    if (a.is_zero() || b.is_zero()) return r;
    r.resize(a.size_ + b.size_);
    for (int i = 0; i < a.size_; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < b.size_; ++j) {
        carry += std::uint64_t{a.limb(i)} * b.limb(j) + r.limb(i + j);
        r.set(i + j, static_cast<std::uint32_t>(carry));
        carry >>= 32;
      }
      r.set(i + b.size_, static_cast<std::uint32_t>(carry));
    }
    r.trim();
    return r;
  }
  friend BigUint operator<<(const BigUint& a, int n) {
    BigUint r;
    if (a.is_zero()) return r;
    const int skip = n / 32;
    const int s = n % 32;
    r.resize(a.size_ + skip + 1);
    for (int i = 0; i < a.size_; ++i) {
      const std::uint64_t moved = std::uint64_t{a.limb(i)} << s;
      r.set(i + skip, r.limb(i + skip) | static_cast<std::uint32_t>(moved));
      r.set(i + skip + 1, static_cast<std::uint32_t>(moved >> 32));
    }
    r.trim();
    return r;
  }
  friend BigUint operator>>(const BigUint& a, int n) {
    BigUint r;
    const int skip = n / 32;
    const int s = n % 32;
    if (skip >= a.size_) return r;
    r.resize(a.size_ - skip);
    for (int i = 0; i < r.size_; ++i) {
      const std::uint64_t pair = (std::uint64_t{a.limb(i + skip + 1)} << 32) | a.limb(i + skip);
      r.set(i, static_cast<std::uint32_t>(pair >> s));
    }
    r.trim();
    return r;
  }
  friend std::strong_ordering operator<=>(const BigUint& a, const BigUint& b) {
    if (a.size_ != b.size_) return a.size_ <=> b.size_;
    for (int i = a.size_; i-- > 0;) {
      if (a.limb(i) != b.limb(i)) return a.limb(i) <=> b.limb(i);
    }
    return std::strong_ordering::equal;
  }
  friend bool operator==(const BigUint& a, const BigUint& b) { return (a <=> b) == 0; }

 private:
  static constexpr int kLimbs = 96;
  std::uint32_t limb(int i) const { return i < size_ ? limbs_[static_cast<std::size_t>(i)] : 0; }
  void set(int i, std::uint32_t v) { limbs_[static_cast<std::size_t>(i)] = v; }
  void resize(int n) {
    if (n > kLimbs) {
      std::fprintf(stderr, "BigUint: %d limbs exceed the room of %d\n", n, kLimbs);
      std::abort();
    }
    for (int i = size_; i < n; ++i) set(i, 0);
    size_ = n;
  }
  void trim() {
    while (size_ > 0 && limbs_[static_cast<std::size_t>(size_ - 1)] == 0) --size_;
  }
  std::array<std::uint32_t, kLimbs> limbs_{};
  int size_ = 0;
};

struct Quotient {
  BigUint value;
  bool inexact = false;
};

// floor(a / b) by restoring division, one quotient bit at a time.
Quotient divide(BigUint a, const BigUint& b) {
  Quotient q;
  for (int i = a.bit_length() - b.bit_length(); i >= 0; --i) {
    const BigUint d = b << i;
    if (a >= d) {
      a = a - d;
      q.value = q.value + BigUint::power_of_two(i);
    }
  }
  q.inexact = !a.is_zero();
  return q;
}

// An extended value of the model: significand * 2^scale with the significand in [2^63, 2^64).
struct ModelReal {
  std::uint64_t significand = 0;
  int scale = 0;
  int biased_exponent() const { return scale + 63 + 16383; }
};

// Rounds (n + a positive amount below one when `inexact`) * 2^scale to 64 significant bits, to nearest
// with ties to even.
ModelReal round_to_64_bits(const BigUint& n, int scale, bool inexact) {
  const int length = n.bit_length();
  if (length <= 64) {
    EXPECT_FALSE(inexact) << "an inexact value needs more than 64 bits to round";
    return ModelReal{(n << (64 - length)).to_u64(), scale - (64 - length)};
  }
  const int dropped = length - 64;
  BigUint kept = n >> dropped;
  const bool half = n.bit(dropped - 1);
  const bool beyond_half = inexact || n.any_bit_below(dropped - 1);
  if (half && (beyond_half || kept.bit(0))) kept = kept + BigUint(1);
  if (kept.bit_length() > 64) return ModelReal{std::uint64_t{1} << 63, scale + dropped + 1};
  return ModelReal{kept.to_u64(), scale + dropped};
}

// The extended value nearest to num / den.
ModelReal nearest_real(const BigUint& num, const BigUint& den) {
  const int shift = std::max(0, 70 + den.bit_length() - num.bit_length());
  const Quotient q = divide(num << shift, den);
  return round_to_64_bits(q.value, -shift, q.inexact);
}

ModelReal multiply(const ModelReal& a, const ModelReal& b) {
  return round_to_64_bits(BigUint(a.significand) * BigUint(b.significand), a.scale + b.scale, false);
}

// Compares x * 2^xs with y * 2^ys exactly.
std::strong_ordering compare_scaled(const BigUint& x, int xs, const BigUint& y, int ys) {
  const int low = std::min(xs, ys);
  return (x << (xs - low)) <=> (y << (ys - low));
}

struct ModelTable {
  // [0] holds 10^+p, [1] 10^-p, indexed by octal group and digit.
  ModelReal entry[2][3][8];
  ModelReal one_tenth;
};

const ModelTable& model_table() {
  static const ModelTable table = [] {
    ModelTable t;
    for (int group = 0; group < 3; ++group) {
      // 10^1..10^7, 10^8..10^56 and 10^64..10^320.
      for (int digit = 1; digit <= (group == 2 ? 5 : 7); ++digit) {
        const BigUint power = BigUint::power_of_ten(digit << (3 * group));
        t.entry[0][group][digit] = nearest_real(power, BigUint(1));
        t.entry[1][group][digit] = nearest_real(BigUint(1), power);
      }
    }
    t.one_tenth = nearest_real(BigUint(1), BigUint(10));
    return t;
  }();
  return table;
}

struct ModelDigits {
  std::uint64_t digits = 0;  // d1..d16 as one integer
  int exponent = 0;
};

int floor_divide(int a, int b) {
  int q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

// The exact magnitude of a finite double: mantissa * 2^scale.
void decompose(double a, std::uint64_t& mantissa, int& scale) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  scale = -1074;
  if (field != 0) {
    mantissa |= std::uint64_t{1} << 52;
    scale = field - 1075;
  }
}

ModelDigits model_generate_digits(double a) {
  std::uint64_t mantissa = 0;
  int mantissa_scale = 0;
  decompose(a, mantissa, mantissa_scale);
  ModelReal s = round_to_64_bits(BigUint(mantissa), mantissa_scale, false);

  const int biased = s.biased_exponent();
  const int top_byte = static_cast<int>(s.significand >> 56);
  int k = floor_divide(19728 * biased + 77 * (biased / 256) + 154 * top_byte - 323162868, 65536);

  const ModelTable& table = model_table();
  const int sign = k > 0 ? 1 : 0;
  int magnitude = k < 0 ? -k : k;
  for (int group = 0; group < 3; ++group, magnitude /= 8) {
    if (magnitude % 8 != 0) s = multiply(s, table.entry[sign][group][magnitude % 8]);
  }
  EXPECT_EQ(magnitude, 0) << "decimal exponent beyond the table for " << a;

  const BigUint threshold = BigUint::power_of_two(64) - BigUint(922);
  if (compare_scaled(BigUint(s.significand), s.scale, threshold, -64) >= 0) {
    ++k;
    s = multiply(s, table.one_tenth);
  }

  // (s + 922 * 2^-64) * 10^16, exactly, over a common power of two.
  const int low = std::min(s.scale, -64);
  const BigUint sum = (BigUint(s.significand) << (s.scale - low)) + (BigUint(922) << (-64 - low));
  EXPECT_TRUE(compare_scaled(sum, low, BigUint(1), 0) < 0) << "the addend carried for " << a;
  EXPECT_TRUE(compare_scaled(sum * BigUint(10), low, BigUint(1), 0) >= 0) << "below one tenth for " << a;
  const BigUint digits = (sum * BigUint::power_of_ten(16)) >> (-low);
  return ModelDigits{digits.to_u64(), k};
}

// Whether an exact scaling gives the same digits: floor((a * 10^-k + 922 * 2^-64) * 10^16) = digits.
bool exact_scaling_agrees(double a, int k, std::uint64_t digits) {
  std::uint64_t mantissa = 0;
  int scale = 0;
  decompose(a, mantissa, scale);
  // a * 10^(16-k) + 922 * 10^16 * 2^-64 as num / den.
  BigUint num = BigUint(mantissa) * BigUint::power_of_ten(std::max(0, 16 - k));
  BigUint den = BigUint::power_of_ten(std::max(0, k - 16));
  const int low = std::min(scale, -64);
  num = num << (scale - low);
  den = den << (-low);
  const BigUint addend =
      (BigUint(922) * BigUint::power_of_ten(16) * BigUint::power_of_ten(std::max(0, k - 16))) << (-64 - low);
  const BigUint total = num + addend;
  return den * BigUint(digits) <= total && total < den * BigUint(digits + 1);
}

// The string form from the model's digits: strip, round to `precision`, lay out.
std::string model_text(bool negative, ModelDigits d, int precision, char letter) {
  std::uint64_t digits = d.digits;
  int e = d.exponent - 16;
  int n = 16;
  auto strip = [&] {
    while (digits % 10 == 0) {
      digits /= 10;
      --n;
      ++e;
    }
  };
  strip();
  if (n > precision) {
    std::uint64_t cut = 1;
    for (int i = 0; i < n - precision - 1; ++i) cut *= 10;
    const bool up = (digits / cut) % 10 >= 5;
    digits = digits / cut / 10 + (up ? 1 : 0);
    e += n - precision;
    strip();  // a carry through all nines leaves 10..0, of which only the 1 stays
  }
  const std::string ds = std::to_string(digits);
  n = static_cast<int>(ds.size());
  std::string out(1, negative ? '-' : ' ');
  if (e >= -precision && e + n <= precision) {
    if (e >= 0) return out + ds + std::string(static_cast<std::size_t>(e), '0');
    if (e + n > 0) {
      return out + ds.substr(0, static_cast<std::size_t>(e + n)) + "." +
             ds.substr(static_cast<std::size_t>(e + n));
    }
    return out + "." + std::string(static_cast<std::size_t>(-(e + n)), '0') + ds;
  }
  const int t = e + n - 1;
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "%c%c%02d", letter, t < 0 ? '-' : '+', std::abs(t));
  return out + ds.substr(0, 1) + (n > 1 ? "." + ds.substr(1) : "") + exponent;
}

std::uint64_t digits_as_integer(const SixteenDigits& d) {
  std::uint64_t v = 0;
  for (char c : d.digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
  return v;
}

// The digit procedure's products are the software backend's multiply.
TEST(ExtendedProduct, IsTheExactProductRoundedOnceToNearestEven) {
  std::mt19937_64 engine(0xE8u);
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  auto check = [](std::uint64_t a, std::uint64_t b, std::uint16_t ea, std::uint16_t eb) {
    FaultFlags flags;
    const Working got = soft::multiply(flags, Working{a, ea}, Working{b, eb});
    EXPECT_FALSE(flags.any()) << std::hex << a << " * " << b;
    const ModelReal want = round_to_64_bits(BigUint(a) * BigUint(b), (ea - 16446) + (eb - 16446), false);
    EXPECT_EQ(got.significand, want.significand) << std::hex << a << " * " << b;
    EXPECT_EQ(got.sign_exponent, want.biased_exponent()) << std::hex << a << " * " << b;
  };
  for (int i = 0; i < 20000; ++i) {
    check(engine() | kTop, engine() | kTop, static_cast<std::uint16_t>(15000 + engine() % 2000),
          static_cast<std::uint16_t>(15500 + engine() % 2000));
  }
  // Exact halves: 3 * 2^62 * b drops (3b mod 4) * 2^62, a half when b = 2 mod 4; 10 * 2^60 * b drops a
  // half when b = 4 mod 8 (as a multiplication by ten does).
  for (int i = 0; i < 5000; ++i) {
    check(0xC000000000000000u, ((engine() | kTop) & ~std::uint64_t{3}) | 2, 16383, 16383);
    check(0xA000000000000000u, ((engine() | kTop) & ~std::uint64_t{7}) | 4, 16386, 16000);
  }
  // Rounding up carries out of the significand: (2^64 - 1)^2 rounds to 2^128.
  check(~std::uint64_t{0}, ~std::uint64_t{0}, 16383, 16383);
  check(kTop, kTop, 16383, 16383);
}

TEST(Pow10Table, EveryEntryIsTheNearestExtendedValueOfTheExactPower) {
  const ModelTable& model = model_table();
  for (int index = 0; index < kPow10TableSize; ++index) {
    const int p = pow10_table_exponent(index);
    const int group = index < 7 ? 0 : (index < 14 ? 1 : 2);
    const int digit = p >> (3 * group);
    ASSERT_EQ(digit << (3 * group), p);
    for (int sign = 0; sign < 2; ++sign) {
      const Working entry = sign == 0 ? kPow10Positive[static_cast<std::size_t>(index)]
                                      : kPow10Negative[static_cast<std::size_t>(index)];
      const ModelReal expected = model.entry[sign][group][digit];
      EXPECT_EQ(entry.significand, expected.significand) << "10^" << (sign == 0 ? p : -p);
      EXPECT_EQ(entry.sign_exponent, expected.biased_exponent()) << "10^" << (sign == 0 ? p : -p);

      // Independently of the model's rounding: the entry sig * 2^scale is within half a unit 2^scale
      // of 10^q, in whole numbers: 2 |sig * 2^scale - 10^q| <= 2^scale, all times 2^-min(scale, 0),
      // and times 10^p when q = -p.
      const BigUint sig(entry.significand);
      const int scale = entry.sign_exponent - 16383 - 63;
      const BigUint& power = BigUint::power_of_ten(p);
      const int low = std::min(scale, 0);
      BigUint v = sig << (scale - low);
      BigUint x = BigUint(1) << (-low);
      BigUint unit = BigUint(1) << (scale - low);
      if (sign == 0) {
        x = x * power;
      } else {
        v = v * power;
        unit = unit * power;
      }
      const BigUint error2 = (v > x ? v - x : x - v) << 1;
      EXPECT_LE(error2, unit) << "10^" << (sign == 0 ? p : -p);
      if (error2 == unit) {
        EXPECT_FALSE(sig.bit(0)) << "a tie goes to the even significand";
      }
      EXPECT_GT(entry.significand, std::uint64_t{1} << 63);  // so the gap below is a whole unit too
      if (sign == 0 && p <= 27) {
        EXPECT_TRUE(error2.is_zero()) << "10^" << p << " is exact";
      }
    }
  }
  EXPECT_EQ(model.one_tenth.significand, 0xCCCCCCCCCCCCCCCDu);
  EXPECT_EQ(model.one_tenth.scale, -67);
}

TEST(DigitEstimate, ScaledValueStaysInItsRangeForEveryExponentAndTopByte) {
  // a * 10^-k lies in [0.1001, 1.0675) for all doubles with biased extended exponent E and top byte m:
  // checked on m * 2^56 and on the supremum (m + 1) * 2^56 of each class, from the smallest subnormal
  // (E = 15,309) to the largest double (E = 17,406).
  for (int biased = 15309; biased <= 17406; ++biased) {
    for (int m = 128; m < 256; ++m) {
      const int k = estimate_decimal_exponent(biased, m);
      ASSERT_LE(std::abs(k), 323);
      const int scale = biased - 16383 - 63 + 56;
      const BigUint& power = BigUint::power_of_ten(std::abs(k));
      // 10^4 * m * 2^scale * 10^-k >= 1001, and 10^4 * (m + 1) * 2^scale * 10^-k <= 10675.
      BigUint low = BigUint(10000u * static_cast<unsigned>(m));
      BigUint high = BigUint(10000u * static_cast<unsigned>(m + 1));
      BigUint low_bound(1001);
      BigUint high_bound(10675);
      if (k > 0) {
        low_bound = low_bound * power;
        high_bound = high_bound * power;
      } else {
        low = low * power;
        high = high * power;
      }
      EXPECT_TRUE(compare_scaled(low, scale, low_bound, 0) >= 0) << "E " << biased << " m " << m;
      EXPECT_TRUE(compare_scaled(high, scale, high_bound, 0) <= 0) << "E " << biased << " m " << m;
    }
  }
}

// Raw engine output only, so that the inputs are the same with every standard library.
class Inputs {
 public:
  std::uint64_t next() { return engine_(); }
  std::uint64_t below(std::uint64_t n) { return engine_() % n; }

 private:
  std::mt19937_64 engine_{0x5EED0123u};
};

using soft::Uint128;

Uint128 times_ten(Uint128 v) { return (v << 3) + (v << 1); }
Uint128 remainder(Uint128 n, Uint128 d) { return soft::divide_wide(n, d).remainder; }
double approximately(Uint128 v) {
  return std::ldexp(static_cast<double>(soft::high_half(v)), 64) + static_cast<double>(soft::low_half(v));
}

// Doubles whose remainder after the 16th digit lies within a ten-thousandth of a unit of the places
// where the text changes: a half, and 0.5001828, where the addend starts to carry. Here the rounding
// of each product decides the digit. A scan walks consecutive doubles M * 2^e of one binade, keeping
// the remainder of M * 2^e * 10^(16-k) as a fraction rem / den in 128 bits (so 1e-6 < a < 1e38).
void add_near_threshold_doubles(Inputs& in, std::vector<double>& values) {
  for (int scan = 0; scan < 160; ++scan) {
    // Half the scans start just above a power of ten, where the estimate is often one short and
    // the value is renormalised by one tenth.
    const int x = static_cast<int>(in.below(44)) - 6;
    char text[16];
    std::snprintf(text, sizeof text, "%se%d", scan % 2 == 0 ? "1" : "4.2", x);
    const double start = std::strtod(text, nullptr);
    const int k = x + 1;
    std::uint64_t mantissa = 0;
    int e = 0;
    decompose(start, mantissa, e);
    Uint128 num_step = Uint128{1} << std::max(e, 0);
    Uint128 den = Uint128{1} << std::max(-e, 0);
    for (int i = 0; i < std::max(16 - k, 0); ++i) num_step = times_ten(num_step);
    for (int i = 0; i < std::max(k - 16, 0); ++i) den = times_ten(den);
    num_step = remainder(num_step, den);
    // den < 2^76 and num_step < den here, so nothing below overflows.
    Uint128 rem = 0;
    for (std::uint64_t bit = std::uint64_t{1} << 52; bit != 0; bit >>= 1) {
      rem = remainder(rem << 1, den);
      if ((mantissa & bit) != 0) rem = remainder(rem + num_step, den);
    }
    for (int step = 0; step < 20000 && mantissa < (std::uint64_t{1} << 53); ++step, ++mantissa) {
      const double r = approximately(rem) / approximately(den);
      if (std::fabs(r - 0.5) < 1e-4 || std::fabs(r - 0.5001828) < 1e-4) {
        values.push_back(std::ldexp(static_cast<double>(mantissa), e));
      }
      rem += num_step;
      if (rem >= den) rem -= den;
    }
  }
}

std::vector<double> generated_doubles() {
  Inputs in;
  std::vector<double> values;
  auto add_bits = [&](std::uint64_t bits) {
    const double v = std::bit_cast<double>(bits);
    if (v > 0 && !std::isinf(v)) values.push_back(v);
  };
  // Normal doubles over every exponent.
  for (int i = 0; i < 70000; ++i) {
    add_bits(((in.below(2046) + 1) << 52) | (in.next() & ((std::uint64_t{1} << 52) - 1)));
  }
  // Subnormals with every length of fraction.
  for (int i = 0; i < 10000; ++i) {
    const std::uint64_t fraction = in.next() >> (12 + in.below(52));
    add_bits(fraction == 0 ? 1 : fraction);
  }
  // Powers of two and of ten and their neighbours.
  for (int field = 1; field < 2047; ++field) add_bits(static_cast<std::uint64_t>(field) << 52);
  for (int e = -324; e <= 308; ++e) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", e);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::strtod(text, nullptr));
    for (std::uint64_t d = 0; d < 7; ++d) {
      add_bits(bits + d - 3);
    }
  }
  // Next to the places where the 17th digit is a half: the doubles nearest to d1...d16 5 * 10^x and
  // their neighbours.
  for (int i = 0; i < 6000; ++i) {
    const std::uint64_t head = 1000000000000000u + in.below(9000000000000000u);
    const int x = static_cast<int>(in.below(340)) - 340;
    char text[48];
    std::snprintf(text, sizeof text, "%llu5e%d", static_cast<unsigned long long>(head), x + 16);
    const double v = std::strtod(text, nullptr);
    if (!(v > 0) || std::isinf(v)) continue;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    for (std::uint64_t d = 0; d < 5; ++d) add_bits(bits + d - 2);
  }
  // Exact halves in the 17th place: odd M * 2^-j where M * 5^j has 17 digits.
  for (int j = 1; j <= 24; ++j) {
    std::uint64_t five_j = 1;
    for (int i = 0; i < j; ++i) five_j *= 5;
    const std::uint64_t lowest = (10000000000000000u + five_j - 1) / five_j;
    const std::uint64_t highest =
        std::min<std::uint64_t>((100000000000000000u - 1) / five_j, (std::uint64_t{1} << 53) - 1);
    for (int i = 0; i < 200 && lowest <= highest; ++i) {
      const std::uint64_t m = (lowest + in.below(highest - lowest + 1)) | 1;
      if (m > highest) continue;
      values.push_back(std::ldexp(static_cast<double>(m), -j));
    }
  }
  add_near_threshold_doubles(in, values);
  values.push_back(1000000000000000.5);
  return values;
}

TEST(NumberTextModel, DoublesAgreeWithTheExactModel) {
  const std::vector<double> values = generated_doubles();
  ASSERT_GE(values.size(), 100000u);
  int decided_by_scaling = 0;
  int mismatches = 0;
  for (double a : values) {
    ASSERT_TRUE(a > 0 && !std::isinf(a));
    const ModelDigits model = model_generate_digits(a);
    const SixteenDigits got = generate_digits(a);
    ASSERT_GE(model.digits, 1000000000000000u);
    ASSERT_LT(model.digits, 10000000000000000u);
    if (digits_as_integer(got) != model.digits || got.exponent != model.exponent) {
      ADD_FAILURE() << "digits of " << a << ": got " << digits_as_integer(got) << " k " << got.exponent
                    << ", model " << model.digits << " k " << model.exponent;
      if (++mismatches > 20) return;
      continue;
    }
    EXPECT_EQ(number_text(a), model_text(false, model, 16, 'D')) << a;
    EXPECT_EQ(number_text(-a), model_text(true, model, 16, 'D')) << a;
    if (!exact_scaling_agrees(a, model.exponent, model.digits)) ++decided_by_scaling;
  }
  // The inputs reach the rare places where the rounded scaling, not the exact value, decides a digit.
  EXPECT_GT(decided_by_scaling, 0);
}

TEST(NumberTextModel, SinglesAgreeWithTheExactModel) {
  Inputs in;
  for (int i = 0; i < 20000; ++i) {
    const auto bits = static_cast<std::uint32_t>(in.next());
    const float f = std::bit_cast<float>(bits);
    if (std::isnan(f) || std::isinf(f) || f == 0) continue;
    const double a = std::fabs(static_cast<double>(f));
    EXPECT_EQ(number_text(f), model_text(f < 0, model_generate_digits(a), 7, 'E')) << f;
  }
}

}  // namespace
}  // namespace velmyr::numeric
