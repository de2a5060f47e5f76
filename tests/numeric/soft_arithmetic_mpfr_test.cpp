// The software backend against GNU MPFR: add, subtract, multiply and divide in the working format
// (64-bit significand, ties to even, its exponent range with gradual underflow) and the store to
// binary64, on generated operands from a fixed seed. The backend's entry points with explicit fault
// flags are used, so that a fault is compared as the flags report it instead of ending the run.
// Nothing here depends on the host's double-extended type.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "numeric/operand_source.h"
#include "numeric/soft_arithmetic_core.h"
#include "numeric/working_format.h"

// The uintmax_t functions of MPFR are declared only when <cstdint> comes first.
#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>

namespace velmyr::numeric {
namespace {

// MPFR writes a value as m x 2^e with 1/2 <= m < 1, and mpfr_subnormalize treats exponents below
// emin + precision - 1 as subnormal. The working format's smallest normal 2^-16382 has e = -16381,
// its largest values e = 16384; binary64's smallest normal 2^-1022 has e = -1021, its largest 1024.
constexpr mpfr_exp_t kWorkingEmin = -16381 - 63;
constexpr mpfr_exp_t kWorkingEmax = 16384;
constexpr mpfr_exp_t kBinary64Emin = -1021 - 52;
constexpr mpfr_exp_t kBinary64Emax = 1024;

// The scale of a significand unit: a working value is sig x 2^(max(E, 1) - 16383 - 63).
constexpr int kUnitExponent = kExponentBias + 63;

struct Number {
  mpfr_t v;
  explicit Number(mpfr_prec_t precision) { mpfr_init2(v, precision); }
  ~Number() { mpfr_clear(v); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
};

bool is_nan_encoding(Working w) {
  if (exponent_field(w) == kMaxExponent) return w.significand != kIntegerBit;
  // Any other non-canonical encoding counts as a NaN too.
  return exponent_field(w) != 0 && (w.significand & kIntegerBit) == 0;
}

// The exact value of a working encoding (64 bits hold every one).
void set_working(mpfr_ptr x, Working w) {
  const int sign = is_negative(w) ? -1 : 1;
  if (is_nan_encoding(w)) {
    mpfr_set_nan(x);
  } else if (exponent_field(w) == kMaxExponent) {
    mpfr_set_inf(x, sign);
  } else if (w.significand == 0) {
    mpfr_set_zero(x, sign);
  } else {
    const int e = exponent_field(w) == 0 ? 1 : exponent_field(w);
    mpfr_set_uj_2exp(x, w.significand, e - kUnitExponent, MPFR_RNDN);
    mpfr_setsign(x, x, sign < 0, MPFR_RNDN);
  }
}

// The working encoding of a 64-bit MPFR value inside the working range (subnormalized).
Working to_working(mpfr_srcptr x) {
  const bool negative = mpfr_signbit(x) != 0;
  if (mpfr_inf_p(x)) return make_working(negative, kMaxExponent, kIntegerBit);
  if (mpfr_zero_p(x)) return make_working(negative, 0, 0);
  mpz_t z;
  mpz_init(z);
  const mpfr_exp_t scale = mpfr_get_z_2exp(z, x);  // x = z x 2^scale, z of 64 bits
  std::uint64_t sig = 0;
  mpz_export(&sig, nullptr, -1, sizeof sig, 0, 0, z);  // the magnitude, whatever the limb size
  mpz_clear(z);
  const auto biased = static_cast<int>(scale + 64 - 1 + kExponentBias);  // exponent of the top bit
  if (biased >= 1) return make_working(negative, biased, sig);
  return make_working(negative, 0, sig >> (1 - biased));
}

enum class Operation { add, subtract, multiply, divide };

const char* name(Operation op) {
  switch (op) {
    case Operation::add:
      return "add";
    case Operation::subtract:
      return "subtract";
    case Operation::multiply:
      return "multiply";
    case Operation::divide:
      return "divide";
  }
  return "?";
}

// What an operation gives: its bits (a working value's sign and exponent in `high`; a NaN's bits are
// left unchecked) and the faults it reports.
struct Outcome {
  std::uint64_t bits = 0;
  std::uint16_t high = 0;
  bool nan = false;
  std::uint8_t faults = 0;
  bool binary64 = false;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string text(Working w) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04X:%016llX", w.sign_exponent,
                static_cast<unsigned long long>(w.significand));
  return buffer;
}

std::string text(const Outcome& o) {
  char bits[24];
  std::snprintf(bits, sizeof bits, "%016llX", static_cast<unsigned long long>(o.bits));
  std::string s =
      o.nan ? std::string("NaN") : (o.binary64 ? std::string(bits) : text(Working{o.bits, o.high}));
  if (o.faults & FaultFlags::kInvalid) s += " invalid";
  if (o.faults & FaultFlags::kDivideByZero) s += " divide-by-zero";
  if (o.faults & FaultFlags::kOverflow) s += " overflow";
  return s;
}

// MPFR's faults after an operation: a NaN result is the invalid operation (a NaN operand counts as
// one, as in both backends); its divide-by-zero flag marks a finite non-zero value over zero.
std::uint8_t mpfr_faults(mpfr_srcptr r) {
  std::uint8_t faults = 0;
  if (mpfr_nan_p(r)) faults |= FaultFlags::kInvalid;
  if (mpfr_divby0_p()) faults |= FaultFlags::kDivideByZero;
  if (mpfr_overflow_p()) faults |= FaultFlags::kOverflow;
  return faults;
}

// Operands from a fixed seed, weighted towards where rounding and range are decided: powers of two,
// all-ones and sparse significands, exponents near both ends of the working format and of binary64,
// subnormals, zeros of both signs, infinities and NaNs; and second operands aimed at the first:
// sums that are ties or cancel, products and quotients that land near overflow or deep in the
// subnormal range, and the multipliers whose products are exact ties.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : source_(seed) {}

  Working value() {
    switch (below(16)) {
      case 0:
        return make_working(coin(), 0, 0);
      case 1: {  // subnormal, from the largest to the smallest
        const std::uint64_t sig = significand() >> (1 + below(63));
        return make_working(coin(), 0, sig == 0 ? 1 : sig);
      }
      case 2:
        return special();
      default:
        return make_working(coin(), exponent(), significand());
    }
  }

  std::pair<Working, Working> pair(Operation op) {
    const Working a = value();
    switch (below(4)) {
      case 0:
        return {a, value()};
      case 1:
        return ordered(a, aimed(op, a));
      case 2:
        return ordered(a, nudged(coin() ? negated(a) : a));
      default:
        return tie_pair(op, a);
    }
  }

  // Working values whose store rounds at, next to or between binary64's ties, normal and subnormal,
  // and values near binary64's overflow threshold and underflow end.
  Working store_operand() {
    switch (below(4)) {
      case 0:
        return value();
      case 1: {
        const int e = 15361 - 60 + below(60 + 2046 + 60);  // binary64's range and beyond either end
        const int point = e >= 15361 ? 10 : std::min(63, 10 + (15361 - e));  // bit of the half
        std::uint64_t sig = significand();
        if (point < 63) {
          sig &= ~((std::uint64_t{2} << point) - 1);
          sig |= std::uint64_t{1} << point;  // exactly half a unit of binary64's last place
        } else {
          sig = kIntegerBit;
        }
        const std::uint64_t neighbour = sig + static_cast<std::uint64_t>(below(5)) - 2;
        return make_working(coin(), e, (neighbour & kIntegerBit) != 0 ? neighbour : sig);
      }
      case 2:  // binary64's largest values and the overflow threshold
        return make_working(coin(), 17406 + below(2), ~std::uint64_t{0} - (bits() >> (52 + below(12))));
      default:
        return make_working(coin(), 15309 - 66 + below(120), significand());
    }
  }

 private:
  std::uint64_t bits() { return source_.bits(); }
  int below(int n) { return source_.below(n); }
  bool coin() { return (source_.bits() & 1) != 0; }
  std::uint64_t significand() { return source_.significand(); }

  int exponent() {
    switch (below(6)) {
      case 0:
        return 1 + below(kMaxExponent - 1);
      case 1:
        return kMaxExponent - 1 - below(70);
      case 2:
        return 1 + below(70);
      case 3:
        return 15309 - 70 + below(2100 + 140);  // binary64's values and their neighbours
      default:
        return kExponentBias - 70 + below(141);
    }
  }

  Working special() {
    switch (below(4)) {
      case 0:
        return make_working(true, kMaxExponent, 0xC000000000000000u);  // the default NaN
      case 1:
        return make_working(coin(), kMaxExponent, kIntegerBit | (bits() >> 1) | 1);  // other NaNs
      default:
        return make_working(coin(), kMaxExponent, kIntegerBit);
    }
  }

  std::pair<Working, Working> ordered(Working a, Working b) {
    return coin() ? std::pair{a, b} : std::pair{b, a};
  }

  Working normal_near(int e) { return normal_with(e, significand()); }

  // b with an exponent chosen for a: an alignment distance for sums; for products and quotients an
  // exponent that takes the result near overflow or into the subnormal range.
  Working aimed(Operation op, Working a) {
    const int ea = exponent_field(a);
    const int target = coin() ? below(140) - 70 : kMaxExponent - 70 + below(140);
    switch (op) {
      case Operation::add:
      case Operation::subtract:
        return normal_near(ea - below(135));
      case Operation::multiply:
        return normal_near(target + kExponentBias - 1 - ea);
      case Operation::divide:
        return normal_near(ea + kExponentBias - target);
    }
    return value();
  }

  // Up or down by a few units of the last place, within the encoding's class.
  Working nudged(Working a) {
    const int e = exponent_field(a);
    if (e == kMaxExponent || e == 0) return a;
    const std::uint64_t sig = a.significand + static_cast<std::uint64_t>(below(7)) - 3;
    return (sig & kIntegerBit) != 0 ? Working{sig, a.sign_exponent} : a;
  }

  // A pair whose exact result lies halfway between two working values, or next to that.
  std::pair<Working, Working> tie_pair(Operation op, Working a) {
    const int ea = exponent_field(a);
    switch (op) {
      case Operation::multiply: {
        // 3/2 x m drops (3 m mod 4) / 4 of a unit, a half when m = 2 mod 4; 5/4 x m drops a half
        // when m = 4 mod 8. Some products land in the subnormal range, where the cut falls higher.
        const bool three = coin();
        const std::uint64_t m = ((bits() | kIntegerBit) & ~std::uint64_t{three ? 3u : 7u}) | (three ? 2 : 4);
        const Working x = make_working(coin(), exponent(), m);
        const int result_exponent = coin() ? kExponentBias + below(3) - 1 : below(140) - 70;
        const Working y = normal_with(result_exponent + kExponentBias - 1 - exponent_field(x),
                                      three ? 0xC000000000000000u : 0xA000000000000000u);
        return ordered(x, y);
      }
      case Operation::divide:
        // A quotient by a power of two is exact until it reaches the subnormal range, where the
        // bits it loses can be exactly half a unit.
        return {a, normal_with(ea + kExponentBias - (below(140) - 70), kIntegerBit)};
      case Operation::add:
      case Operation::subtract:
        break;
    }
    // b's bits below a's last place are exactly half of it (or one unit of b either side).
    const int distance = 1 + below(64);
    std::uint64_t sig = significand();
    if (distance < 64) {
      sig = (sig & ~((std::uint64_t{1} << distance) - 1)) | (std::uint64_t{1} << (distance - 1));
    }
    if (coin()) sig += static_cast<std::uint64_t>(below(3)) - 1;
    sig |= kIntegerBit;
    const int e = ea - distance;
    const Working b =
        e >= 1 ? make_working(coin(), e, sig) : make_working(coin(), 0, sig >> std::min(63, 1 - e));
    return ordered(a, b);
  }

  // A value with significand sig and exponent e when e is a normal exponent, a random one otherwise.
  Working normal_with(int e, std::uint64_t sig) {
    if (e < 1 || e > kMaxExponent - 1) return value();
    return make_working(coin(), e, sig);
  }

  testing::OperandSource source_;
};

// What the reference results reached, so that a test can show its operands get there.
struct Reached {
  int invalid = 0;
  int divide_by_zero = 0;
  int overflow = 0;
  int subnormal = 0;
  int negative_zero = 0;
  int store_overflow = 0;
  int store_subnormal = 0;

  void count(const Outcome& o) {
    invalid += (o.faults & FaultFlags::kInvalid) != 0;
    divide_by_zero += (o.faults & FaultFlags::kDivideByZero) != 0;
    overflow += (o.faults & FaultFlags::kOverflow) != 0;
    if (o.nan) return;
    subnormal += (o.high & kMaxExponent) == 0 && o.bits != 0;
    negative_zero += o.high == 0x8000 && o.bits == 0;
  }
  void count_store(const Outcome& o) {
    store_overflow += (o.faults & FaultFlags::kOverflow) != 0;
    store_subnormal += ((o.bits >> 52) & 0x7FF) == 0 && (o.bits << 1) != 0;
  }
};

constexpr int kPairsPerOperation = 1 << 20;
constexpr int kStoreOperands = 1 << 20;

class SoftArithmeticMpfr : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_emin_ = mpfr_get_emin();
    saved_emax_ = mpfr_get_emax();
    working_range();
  }
  void TearDown() override {
    mpfr_set_emin(saved_emin_);
    mpfr_set_emax(saved_emax_);
  }
  static void working_range() {
    mpfr_set_emin(kWorkingEmin);
    mpfr_set_emax(kWorkingEmax);
  }

  // The exact result rounded once to 64 bits, to nearest with ties to even, subnormal below the
  // working format's normal range. Leaves the result in r_.
  Outcome reference(Operation op, Working a, Working b) {
    set_working(x_.v, a);
    set_working(y_.v, b);
    mpfr_clear_flags();
    int t = 0;
    switch (op) {
      case Operation::add:
        t = mpfr_add(r_.v, x_.v, y_.v, MPFR_RNDN);
        break;
      case Operation::subtract:
        t = mpfr_sub(r_.v, x_.v, y_.v, MPFR_RNDN);
        break;
      case Operation::multiply:
        t = mpfr_mul(r_.v, x_.v, y_.v, MPFR_RNDN);
        break;
      case Operation::divide:
        t = mpfr_div(r_.v, x_.v, y_.v, MPFR_RNDN);
        break;
    }
    mpfr_subnormalize(r_.v, t, MPFR_RNDN);
    return working_outcome(r_.v);
  }

  // The working value w rounded to binary64 as a store does: to 53 bits (ties to even) in the wide
  // range, then into binary64's range with its subnormals, the first rounding's direction deciding
  // any tie of the second (so the value is rounded once from w).
  Outcome reference_store(Working w) {
    set_working(x_.v, w);
    mpfr_clear_flags();
    if (mpfr_nan_p(x_.v)) return Outcome{0, 0, true, FaultFlags::kInvalid, true};
    int t = mpfr_set(s_.v, x_.v, MPFR_RNDN);
    mpfr_set_emin(kBinary64Emin);
    mpfr_set_emax(kBinary64Emax);
    t = mpfr_check_range(s_.v, t, MPFR_RNDN);
    mpfr_subnormalize(s_.v, t, MPFR_RNDN);
    const double d = mpfr_get_d(s_.v, MPFR_RNDN);  // exact: s_ is a binary64 value now
    const std::uint8_t faults = mpfr_overflow_p() ? FaultFlags::kOverflow : 0;
    working_range();
    return Outcome{std::bit_cast<std::uint64_t>(d), 0, false, faults, true};
  }

  static Outcome working_outcome(mpfr_srcptr r) {
    Outcome o;
    o.faults = mpfr_faults(r);
    if (mpfr_nan_p(r)) {
      o.nan = true;
    } else {
      const Working w = to_working(r);
      o.bits = w.significand;
      o.high = w.sign_exponent;
    }
    return o;
  }

  static Outcome soft_outcome(Operation op, Working a, Working b) {
    FaultFlags flags;
    Working r{};
    switch (op) {
      case Operation::add:
        r = soft::add(flags, a, b);
        break;
      case Operation::subtract:
        r = soft::subtract(flags, a, b);
        break;
      case Operation::multiply:
        r = soft::multiply(flags, a, b);
        break;
      case Operation::divide:
        r = soft::divide(flags, a, b);
        break;
    }
    if (is_nan_encoding(r)) return Outcome{0, 0, true, flags.raised};
    return Outcome{r.significand, r.sign_exponent, false, flags.raised};
  }

  static Outcome soft_store(Working w) {
    FaultFlags flags;
    const std::uint64_t bits = soft::store_binary64(flags, w);
    const bool nan = (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits << 12) != 0;
    return Outcome{nan ? 0 : bits, 0, nan, flags.raised, true};
  }

  // `count` generated pairs through op, in both; each finite result is then stored by both.
  Reached compare_operation(Operation op, int count, std::uint64_t seed) {
    Operands operands(seed);
    Reached reached;
    for (int i = 0; i < count && mismatches_ <= 10; ++i) {
      const auto [a, b] = operands.pair(op);
      const Outcome want = reference(op, a, b);
      const Outcome got = soft_outcome(op, a, b);
      reached.count(want);
      if (got != want) {
        mismatch(std::string(name(op)) + " " + text(a) + ", " + text(b), got, want);
        continue;
      }
      if (!want.nan) compare_store(Working{want.bits, want.high}, reached, name(op));
    }
    return reached;
  }

  void compare_store(Working w, Reached& reached, const char* source) {
    const Outcome want = reference_store(w);
    const Outcome got = soft_store(w);
    reached.count_store(want);
    if (got != want) mismatch(std::string("store of ") + source + " result " + text(w), got, want);
  }

  // Counts a mismatch, reporting the first few.
  void mismatch(const std::string& what, const Outcome& got, const Outcome& want) {
    if (++mismatches_ <= 10) ADD_FAILURE() << what << ": software " << text(got) << ", MPFR " << text(want);
  }

  Number x_{64}, y_{64}, r_{64}, s_{53};
  int mismatches_ = 0;

 private:
  mpfr_exp_t saved_emin_ = 0, saved_emax_ = 0;
};

// The two conversions between working encodings and MPFR values, on values known both ways.
TEST_F(SoftArithmeticMpfr, ConversionsAgreeOnKnownValues) {
  struct Row {
    const char* value;
    long numerator;
    long denominator;
    long power_of_two;  // the value is numerator / denominator x 2^power_of_two
    Working encoding;
  };
  const Row rows[] = {
      {"1", 1, 1, 0, {kIntegerBit, kExponentBias}},
      {"-1/3", -1, 3, 0, {0xAAAAAAAAAAAAAAABu, 0x8000 | (kExponentBias - 2)}},
      {"the smallest normal", 1, 1, -16382, {kIntegerBit, 1}},
      {"the largest subnormal", (1L << 62) - 1 + (1L << 62), 1, -16445, {~kIntegerBit, 0}},
      {"the smallest subnormal", 1, 1, -16445, {1, 0}},
      {"-2^16383", -1, 1, 16383, {kIntegerBit, 0x8000 | (kMaxExponent - 1)}},
  };
  for (const Row& row : rows) {
    mpfr_set_si(x_.v, row.numerator, MPFR_RNDN);
    mpfr_div_si(x_.v, x_.v, row.denominator, MPFR_RNDN);
    mpfr_mul_2si(x_.v, x_.v, row.power_of_two, MPFR_RNDN);
    EXPECT_EQ(text(to_working(x_.v)), text(row.encoding)) << row.value;
    set_working(y_.v, row.encoding);
    EXPECT_TRUE(mpfr_equal_p(x_.v, y_.v)) << row.value;
  }
}

TEST_F(SoftArithmeticMpfr, Add) {
  const Reached r = compare_operation(Operation::add, kPairsPerOperation, 0x5EED0A);
  EXPECT_GT(r.invalid, 0);
  EXPECT_GT(r.overflow, 0);
  EXPECT_GT(r.subnormal, 0);
  EXPECT_GT(r.negative_zero, 0);
  EXPECT_GT(r.store_overflow, 0);
  EXPECT_GT(r.store_subnormal, 0);
}

TEST_F(SoftArithmeticMpfr, Subtract) {
  const Reached r = compare_operation(Operation::subtract, kPairsPerOperation, 0x5EED05);
  EXPECT_GT(r.invalid, 0);
  EXPECT_GT(r.overflow, 0);
  EXPECT_GT(r.subnormal, 0);
  EXPECT_GT(r.negative_zero, 0);
}

TEST_F(SoftArithmeticMpfr, Multiply) {
  const Reached r = compare_operation(Operation::multiply, kPairsPerOperation, 0x5EED0B);
  EXPECT_GT(r.invalid, 0);
  EXPECT_GT(r.overflow, 0);
  EXPECT_GT(r.subnormal, 0);
  EXPECT_GT(r.negative_zero, 0);
  EXPECT_GT(r.store_overflow, 0);
  EXPECT_GT(r.store_subnormal, 0);
}

TEST_F(SoftArithmeticMpfr, Divide) {
  const Reached r = compare_operation(Operation::divide, kPairsPerOperation, 0x5EED0D);
  EXPECT_GT(r.invalid, 0);
  EXPECT_GT(r.divide_by_zero, 0);
  EXPECT_GT(r.overflow, 0);
  EXPECT_GT(r.subnormal, 0);
  EXPECT_GT(r.negative_zero, 0);
}

TEST_F(SoftArithmeticMpfr, StoreToBinary64) {
  Operands operands(0x5EED64);
  Reached r;
  for (int i = 0; i < kStoreOperands && mismatches_ <= 10; ++i) {
    compare_store(operands.store_operand(), r, "generated");
  }
  EXPECT_GT(r.store_overflow, 0);
  EXPECT_GT(r.store_subnormal, 0);
}

}  // namespace
}  // namespace velmyr::numeric
