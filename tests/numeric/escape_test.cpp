#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "numeric/arithmetic_test_support.h"
#include "numeric/escape_bound.h"
#include "numeric/real_arithmetic.h"
#include "support/backends.h"

namespace velmyr::numeric {
namespace {

// The fast escape test against the literal rule (two powers, summed, compared with 4.0), on pairs
// around |z|^2 = 4 and on real orbits, for each backend.
template <class B>
class EscapeDecision : public testing::ArithmeticTest {
 protected:
  // How each generated pair was decided, to show that the cases near the window were reached.
  struct Tally {
    int in_window = 0;     // the power rule decided
    int just_outside = 0;  // the product sum decided, within 2^-50 of 4
    int disagreements = 0;
  };

  // |round64(re re) + round64(im im) - 4|, the quantity the window is about.
  static double distance_from_four(double re, double im) {
    using S = SoftArithmetic;
    const Working s = S::add(S::mul(S::load(re), S::load(re)), S::mul(S::load(im), S::load(im)));
    // Exact near 4 (the two are within a factor of two); elsewhere far from the window either way.
    return std::fabs(S::round_to_binary64(S::sub(s, S::load(4.0))));
  }

  void check(double re, double im, Tally& tally) {
    const double distance = distance_from_four(re, im);
    if (distance <= 0x1p-58) {
      ++tally.in_window;
    } else if (distance < 0x1p-50) {
      ++tally.just_outside;
    }
    const bool fast = escaped_with<B>(re, im);
    const bool literal = B::escaped_by_power_rule(re, im);
    if (fast != literal && ++tally.disagreements <= 5) {
      ADD_FAILURE() << std::hexfloat << "z = " << re << " + " << im << "i: fast " << fast << ", power rule "
                    << literal;
    }
  }
};
TYPED_TEST_SUITE(EscapeDecision, testing::BackendTypes);

TYPED_TEST(EscapeDecision, AgreesWithThePowerRuleAroundTheCircle) {
  std::mt19937_64 rng(0xE5CA9E);
  std::uniform_real_distribution<double> along(-2.0, 2.0);
  typename TestFixture::Tally tally;
  for (int i = 0; i < (1 << 20); ++i) {
    double re = along(rng);
    double im = std::sqrt(4.0 - re * re);
    // A few units either way, on either component, in any quadrant.
    const int nudge = static_cast<int>(rng() % 9) - 4;
    for (int k = 0; k < std::abs(nudge); ++k) im = std::nextafter(im, nudge > 0 ? 4.0 : 0.0);
    if ((rng() & 1) != 0) std::swap(re, im);
    if ((rng() & 2) != 0) re = -re;
    if ((rng() & 4) != 0) im = -im;
    // Every pair within 2^-55 of the circle (where the window and the powers' errors matter),
    // and a sample of the rest.
    if (i % 64 == 0 || this->distance_from_four(re, im) <= 0x1p-55) this->check(re, im, tally);
  }
  // The real axis: exactly 2, its neighbours, with a zero, tiny or subnormal imaginary part.
  for (double re : {2.0, std::nextafter(2.0, 0.0), std::nextafter(2.0, 4.0), -2.0}) {
    for (double im : {0.0, 1e-9, 1e-200, 4.9406564584124654e-324, 0x1p-30, 0x1p-31}) {
      this->check(re, im, tally);
      this->check(im, re, tally);
    }
  }
  EXPECT_EQ(tally.disagreements, 0);
  EXPECT_GT(tally.in_window, 1000);
  EXPECT_GT(tally.just_outside, 1000);
}

TYPED_TEST(EscapeDecision, AgreesWithThePowerRuleOnOrbits) {
  using B = TypeParam;
  std::mt19937_64 rng(0x0B17);
  std::uniform_real_distribution<double> cr(-2.1, 0.6);
  std::uniform_real_distribution<double> ci(-1.3, 1.3);
  typename TestFixture::Tally tally;
  for (int orbit = 0; orbit < 1500; ++orbit) {
    const double c_re = cr(rng);
    const double c_im = ci(rng);
    double z_re = c_re;
    double z_im = c_im;
    for (int k = 0; k < 40; ++k) {
      const double t = z_re;
      const auto re = B::load(z_re);
      const auto im = B::load(z_im);
      z_re = B::store(B::add(B::sub(B::mul(re, re), B::mul(im, im)), B::load(c_re)));
      z_im = B::store(B::add(B::mul(B::mul(B::load(t), im), B::load(2.0)), B::load(c_im)));
      this->check(z_re, z_im, tally);
      if (B::escaped_by_power_rule(z_re, z_im)) break;
    }
  }
  EXPECT_EQ(tally.disagreements, 0);
}

// |p - q| in units of q's last place, for working values a few units apart.
double units_apart(Working p, Working q) {
  const int ep = exponent_field(p);
  const int eq = exponent_field(q);
  const int low = std::min(ep, eq);
  const soft::Uint128 a = soft::Uint128{p.significand} << (ep - low);
  const soft::Uint128 b = soft::Uint128{q.significand} << (eq - low);
  const double units = static_cast<double>(soft::low_half(a > b ? a - b : b - a));
  return eq > low ? units / 2 : units;  // then counted in halves of q's last place
}

// The premise of the window: each power stays within u h(v) of the rounded product, where
// u = 2^-64 and h(v) = v^2 (3.002 + 1.387 |log2 |v||), over the whole binary64 range.
TEST(EscapeBound, EachSquareStaysWithinItsBound) {
  using S = SoftArithmetic;
  std::mt19937_64 rng(0xB0B0);
  std::uniform_real_distribution<double> exponent(-1074.0, 1023.9);
  double worst = 0.0;  // the largest error seen, as a share of its bound
  for (int i = 0; i < (1 << 15); ++i) {
    const double v = std::exp2(i % 4 == 0 ? exponent(rng) / 256.0 : exponent(rng));
    const Working x = S::load(v);
    const Working p = S::raise_to_power(x, S::load(2.0));
    const Working q = S::mul(x, x);
    const double difference = units_apart(p, q);
    // u h(v) in units of q's last place 2^(eq - 63): (q / 2^(eq + 1)) (3.002 + 1.387 |log2 v|).
    const double bound =
        static_cast<double>(q.significand) * 0x1p-64 * (3.002 + 1.387 * std::fabs(std::log2(v)));
    worst = std::max(worst, difference / bound);
  }
  EXPECT_LE(worst, 1.0);
  EXPECT_GT(worst, 0.2);  // the bound is not vacuous
}

TEST(EscapeBound, WindowIsFourPlusOrMinusTwoToTheMinus58) {
  using S = SoftArithmetic;
  const Working offset = S::load(std::ldexp(1.0, kEscapeWindowExponent));
  EXPECT_EQ(S::sub(S::load(4.0), offset), kEscapeWindowLow);
  EXPECT_EQ(S::add(S::load(4.0), offset), kEscapeWindowHigh);
}

}  // namespace
}  // namespace velmyr::numeric
