#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>

#include "numeric/arithmetic_test_support.h"
#include "numeric/raise_to_power.h"
#include "numeric/real_arithmetic.h"
#include "support/backends.h"

namespace velmyr::numeric {
namespace {

using testing::Outcome;
using testing::working;

template <class B>
class PowerRule : public testing::ArithmeticTest {
 protected:
  Outcome power(Working x, Working y) {
    return outcome_of([&] { return B::to_working(B::raise_to_power(B::to_value(x), B::to_value(y))); });
  }
};

TYPED_TEST_SUITE(PowerRule, testing::BackendTypes);

Working w(double d) { return soft::load_binary64(d); }
constexpr Working kInf = working(0x7FFF, kIntegerBit);
constexpr Working kMinusInf = working(0xFFFF, kIntegerBit);
constexpr Working kNaN = working(0x7FFF, 0xC000000000000000u);
constexpr Working kSubnormal = working(0, 0x0000000000012345u);
Outcome value(Working x) { return testing::encode(x); }
Outcome fault(std::uint16_t n) { return Outcome{0, 0, n}; }

TYPED_TEST(PowerRule, SpecialCasesFollowTheTable) {
  struct Case {
    Working x;
    Working y;
    Outcome expected;
  };
  const Outcome one = value(w(1.0));
  const Outcome zero = value(w(0.0));
  const Case cases[] = {
      // y zero (a subnormal counts as zero): 1, except for an infinite base.
      {w(3.0), w(0.0), one},
      {w(-3.0), w(-0.0), one},
      {w(0.0), w(0.0), one},
      {kSubnormal, w(0.0), one},
      {w(5.0), kSubnormal, one},
      {kInf, w(0.0), fault(kIllegalFunctionCall)},
      // A zero (or subnormal) base.
      {w(0.0), w(3.0), zero},
      {w(-0.0), w(3.0), zero},
      {kSubnormal, w(2.0), zero},
      {w(0.0), w(-1.0), fault(kIllegalFunctionCall)},  // zero-divide status
      {w(0.0), kInf, zero},
      {w(0.0), kMinusInf, fault(kIllegalFunctionCall)},
      // NaN anywhere.
      {kNaN, w(2.0), fault(kIllegalFunctionCall)},
      {w(2.0), kNaN, fault(kIllegalFunctionCall)},
      {w(0.0), kNaN, fault(kIllegalFunctionCall)},
      {kNaN, w(0.0), fault(kIllegalFunctionCall)},
      // Infinite base, and a normal base with an infinite exponent treated as one.
      {kInf, w(2.0), fault(kOverflow)},
      {kInf, w(-2.0), zero},
      {kMinusInf, w(2.0), fault(kIllegalFunctionCall)},
      {kInf, kInf, fault(kOverflow)},
      {kInf, kMinusInf, zero},
      {w(0.5), kInf, fault(kOverflow)},
      {w(0.5), kMinusInf, zero},
      {w(-0.5), kInf, fault(kIllegalFunctionCall)},
      // A negative base needs an integral y with 1 <= |y| < 2^64.
      {w(-3.0), w(0.5), fault(kIllegalFunctionCall)},
      {w(-3.0), w(0x1p64), fault(kIllegalFunctionCall)},
      {w(-3.0), w(2.0), value(w(9.0))},
      {w(-2.0), w(3.0), value(w(-8.0))},
      {w(-2.0), w(-1.0), value(w(-0.5))},
      {w(-2.0), w(0x1p63), fault(kOverflow)},  // even: +2^(2^63), beyond any range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->power(c.x, c.y), c.expected) << std::hex << c.x.sign_exponent << ":" << c.x.significand
                                                 << " ^ " << c.y.sign_exponent << ":" << c.y.significand;
  }
}

TYPED_TEST(PowerRule, MainPathResultsAndRangeEnds) {
  struct Case {
    Working x;
    Working y;
    Outcome expected;
  };
  const Case cases[] = {
      // Powers of two and exact square roots come out exactly.
      {w(2.0), w(10.0), value(w(1024.0))},
      {w(4.0), w(0.5), value(w(2.0))},
      {w(0.25), w(-2.0), value(w(16.0))},
      {w(1.0), w(-7.5), value(w(1.0))},
      {w(0x1p-1074), w(2.0), value(working(16383 - 2148, kIntegerBit))},
      // t beyond 32,767.5: +infinity with overflow status, or +0.
      {working(16383 + 16000, kIntegerBit), w(3.0), fault(kOverflow)},
      {working(16383 - 16000, kIntegerBit), w(3.0), value(w(0.0))},
      {working(0x8000 | (16383 - 16000), kIntegerBit), w(3.0), value(w(0.0))},
      // t within range, but 2^n beyond the format: overflow, or gradual underflow without a fault.
      {working(16383 + 16000, kIntegerBit), w(2.0), fault(kOverflow)},
      {working(16383 - 10000, kIntegerBit), w(2.0), value(w(0.0))},
      {working(16383 - 8200, kIntegerBit), w(2.0), value(working(0, kIntegerBit >> 18))},
      {working(0x8000 | (16383 - 10000), kIntegerBit), w(3.0), value(w(-0.0))},
      // A huge y overflows t itself.
      {w(4.0), working(32766, ~std::uint64_t{0}), fault(kOverflow)},
      {w(0.25), working(32766, ~std::uint64_t{0}), fault(kOverflow)},  // t = -infinity
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->power(c.x, c.y), c.expected) << std::hex << c.x.sign_exponent << ":" << c.x.significand
                                                 << " ^ " << c.y.sign_exponent << ":" << c.y.significand;
  }
}

// Units in the last place of q's binade between p and q.
std::int64_t ulps_between(Working p, Working q) {
  const int ep = exponent_field(p);
  const int eq = exponent_field(q);
  const int low = std::min(ep, eq);
  const soft::Uint128 a = static_cast<soft::Uint128>(p.significand) << (ep - low);
  const soft::Uint128 b = static_cast<soft::Uint128>(q.significand) << (eq - low);
  soft::Uint128 d = a > b ? a - b : b - a;
  if (eq > low) d >>= 1;
  return static_cast<std::int64_t>(d);
}

// x^2.0 against the correctly rounded x x, over binary64 bases spread evenly in log2 |x|.
std::map<std::int64_t, int> square_errors(double lo, double hi, int count, std::uint64_t seed) {
  using S = SoftArithmetic;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> exponent(std::log2(lo), std::log2(hi));
  std::map<std::int64_t, int> histogram;
  for (int i = 0; i < count; ++i) {
    const Working x = S::load(std::exp2(exponent(rng)));
    ++histogram[ulps_between(S::raise_to_power(x, S::load(2.0)), S::mul(x, x))];
  }
  return histogram;
}

TEST(PowerRuleSquares, NearTheCorrectlyRoundedProduct) {
  constexpr int kCount = 1 << 16;
  // Bases from 1/16 to 4: about half exact, most of the rest one unit off.
  auto h = square_errors(1.0 / 16, 4.0, kCount, 7);
  EXPECT_NEAR(h[0] / double{kCount}, 0.49, 0.03);
  EXPECT_GT((h[0] + h[1]) / double{kCount}, 0.88);
  EXPECT_LE(h.rbegin()->first, 4);
  // Within 3 units from 1/4 up; below 1/4, where |t| >= 4 carries one bit less, a few reach 4.
  EXPECT_LE(square_errors(0.25, 4.0, kCount, 8).rbegin()->first, 3);
  EXPECT_GT(square_errors(1.0 / 16, 0.25, kCount, 9).count(4), 0u);
}

}  // namespace
}  // namespace velmyr::numeric
