#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>

#include "numeric/arithmetic_test_support.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::numeric {
namespace {

#if VELMYR_HAVE_NATIVE_EXTENDED

using testing::OperandSource;
using testing::Outcome;
using N = NativeArithmetic;
using S = SoftArithmetic;

// Every operation of both backends on the same generated operands must give the same bits, or the
// same fault.
class BackendIdentity : public testing::ArithmeticTest {
 protected:
  // Runs `count` cases from `make` through both backends; returns how often each fault came up.
  template <class Make, class Native, class Soft>
  std::map<std::uint16_t, int> compare(const char* operation, int count, Make make, Native native,
                                       Soft soft) {
    std::map<std::uint16_t, int> faults;
    int mismatches = 0;
    for (int i = 0; i < count && mismatches < 8; ++i) {
      const auto operands = make();
      const Outcome n = outcome_of([&] { return std::apply(native, operands); });
      const Outcome s = outcome_of([&] { return std::apply(soft, operands); });
      ++faults[n.error];
      if (n != s) {
        ++mismatches;
        ADD_FAILURE() << operation << " case " << i << ": native " << n << ", software " << s
                      << " for operands " << describe(operands);
      }
    }
    return faults;
  }

  template <class Tuple>
  static std::string describe(const Tuple& operands) {
    std::string out;
    std::apply([&](const auto&... v) { ((out += text(v) + " "), ...); }, operands);
    return out;
  }
  static std::string text(Working w) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04X:%016llX", w.sign_exponent,
                  static_cast<unsigned long long>(w.significand));
    return buffer;
  }
  static std::string text(double d) { return text(soft::load_binary64(d)); }
  static std::string text(std::int32_t n) { return std::to_string(n); }

  OperandSource source{0x5EED0001};
};

constexpr int kCases = 1 << 16;

auto native_op(auto op) {
  return [op](Working a, Working b) { return op(N::to_value(a), N::to_value(b)); };
}
// An overflow of the native add, subtract or multiply is raised when its result is settled.
auto settled_native_op(auto op) {
  return [op](Working a, Working b) { return N::settle(op(N::to_value(a), N::to_value(b))); };
}

TEST_F(BackendIdentity, AddSubtractMultiplyDivide) {
  const auto pair = [&] {
    const Working a = source.next();
    return std::tuple{a, source.partner(a)};
  };
  const auto swapped = [&] {
    const Working a = source.next();
    return std::tuple{source.partner(a), a};
  };
  const auto add = compare("add", kCases, pair, settled_native_op(N::add), S::add);
  compare("add (swapped)", kCases, swapped, settled_native_op(N::add), S::add);
  compare("sub", kCases, pair, settled_native_op(N::sub), S::sub);
  const auto mul = compare("mul", kCases, pair, settled_native_op(N::mul), S::mul);
  const auto div = compare("div", kCases, pair, native_op(N::div), S::div);
  // The generated operands reach every fault each operation can raise.
  EXPECT_GT(add.count(kOverflow), 0u);
  EXPECT_GT(mul.count(kOverflow), 0u);
  EXPECT_GT(div.count(kDivisionByZero), 0u);
}

// Sums and differences aimed at the add's paths: exponent distances around 0, 1, 63, 64 and 128,
// cancellations, carries into a new exponent and ties, at the middle and both ends of the range.
TEST_F(BackendIdentity, AddAtItsPathBoundaries) {
  static constexpr std::int32_t kDistances[] = {0, 1, 2, 3, 62, 63, 64, 65, 66, 126, 127, 128, 129};
  static constexpr int kExponents[] = {16383, 16384, 16000, 1, 2, 64, 65, 130, 32766, 32765, 32700};
  const auto pair = [&] {
    const int exp_a = kExponents[source.below(std::size(kExponents))];
    const std::int32_t distance =
        source.below(4) == 0 ? source.below(140) : kDistances[source.below(std::size(kDistances))];
    const int exp_b = exp_a - distance;
    std::uint64_t sig_a = source.significand();
    std::uint64_t sig_b = source.significand();
    if (distance < 64) {
      switch (source.below(4)) {
        case 0:  // b's part below a's last place exactly half of it, or nothing: ties
          sig_b = distance == 0 ? sig_b
                                : (sig_b & ~((std::uint64_t{1} << distance) - 1)) |
                                      (source.below(2) == 0 ? std::uint64_t{1} << (distance - 1) : 0);
          break;
        case 1:  // cancellation of every depth
          if (distance == 0) {
            sig_b = (sig_a + static_cast<std::uint64_t>(source.below(5)) - 2) | kIntegerBit;
          } else if (distance == 1) {
            sig_a = kIntegerBit + (source.bits() >> (1 + source.below(63)));
            sig_b = ~std::uint64_t{0} - (source.bits() >> (1 + source.below(63)));
          }
          break;
        default:
          break;
      }
    }
    if (exp_b < 1) return std::tuple{make_working(false, exp_a, sig_a), Working{sig_a >> 1, 0}};
    const Working a = make_working(source.below(2) == 0, exp_a, sig_a);
    const Working b = make_working(source.below(2) == 0, exp_b, sig_b);
    return source.below(2) == 0 ? std::tuple{a, b} : std::tuple{b, a};
  };
  const auto add = compare("add", 4 * kCases, pair, settled_native_op(N::add), S::add);
  compare("sub", 4 * kCases, pair, settled_native_op(N::sub), S::sub);
  EXPECT_GT(add.count(kOverflow), 0u);
}

// The escape test around the shortcut's bound (magnitudes near 1.375) and around the window's edge
// (product sums near 4).
TEST_F(BackendIdentity, EscapeTestNearItsBounds) {
  const auto nudged = [&](double d) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) +
                                 static_cast<std::uint64_t>(source.below(9)) - 4);
  };
  const auto signed_randomly = [&](double d) { return source.below(2) == 0 ? d : -d; };
  compare(
      "escaped", kCases,
      [&] {
        const double x = static_cast<double>(source.bits() >> 11) * 0x1p-52;  // [0, 2)
        double y;
        switch (source.below(3)) {
          case 0:
            y = nudged(1.375);
            break;
          case 1:
            y = static_cast<double>(source.bits() >> 11) * 0x1p-53 * 1.375;
            break;
          default:
            y = x < 2.0 ? nudged(std::sqrt(4.0 - x * x)) : x;
            break;
        }
        const double re = signed_randomly(source.below(3) == 0 ? nudged(1.375) : x);
        const double im = signed_randomly(y);
        return source.below(2) == 0 ? std::tuple{re, im} : std::tuple{im, re};
      },
      escaped_with<N>, escaped_with<S>);
}

// The overflow an add, subtract or multiply leaves is raised by whatever looks at its infinity next,
// and an infinity that came from an infinite operand passes as in the software backend.
TEST_F(BackendIdentity, OverflowIsRaisedWhereItsInfinityIsNextUsed) {
  // Operands read afresh for every case, so that no product is shared between cases.
  volatile long double big_value = N::to_value(Working{kIntegerBit, 32766});
  volatile long double inf_value = N::to_value(Working{kIntegerBit, 0x7FFF});
  const auto big = [&] { return static_cast<long double>(big_value); };
  const auto inf = [&] { return static_cast<long double>(inf_value); };
  const Outcome overflow{0, 0, kOverflow};
  EXPECT_EQ(outcome_of([&] { return N::store(N::mul(big(), big())); }), overflow);
  EXPECT_EQ(outcome_of([&] { return N::compare_reals(N::add(big(), big()), 1.0L); }), overflow);
  EXPECT_EQ(outcome_of([&] { return N::div(1.0L, N::mul(big(), big())); }), overflow);
  EXPECT_EQ(outcome_of([&] { return N::div(N::mul(big(), big()), 0.0L); }), overflow);
  EXPECT_EQ(outcome_of([&] { return N::raise_to_power(N::mul(big(), -big()), 0.0L); }), overflow);
  EXPECT_EQ(outcome_of([&] { return N::store(N::mul(N::mul(big(), big()), 0.0L)); }), overflow);
  EXPECT_EQ(outcome_of([&] { return N::store(N::add(inf(), 1.0L)); }), testing::encode(HUGE_VAL));
  EXPECT_EQ(outcome_of([&] { return N::div(1.0L, N::add(inf(), 1.0L)); }), testing::encode(0.0L));
  EXPECT_EQ(outcome_of([&] { return N::raise_to_power(-inf(), 0.0L); }),
            (Outcome{0, 0, kIllegalFunctionCall}));
}

TEST_F(BackendIdentity, LoadAndStore) {
  compare(
      "load", kCases, [&] { return std::tuple{source.binary64()}; }, N::load,
      [](double d) { return S::load(d); });
  const auto store = compare(
      "store", 4 * kCases, [&] { return std::tuple{source.next()}; },
      [](Working w) { return N::store(N::to_value(w)); }, S::store);
  EXPECT_GT(store.count(kOverflow), 0u);
  // Stores of the products and sums that the explorer forms from binary64 values.
  compare(
      "store of a product", kCases,
      [&] {
        return std::tuple{soft::load_binary64(source.binary64()), soft::load_binary64(source.binary64())};
      },
      [](Working a, Working b) { return N::store(N::mul(N::to_value(a), N::to_value(b))); },
      [](Working a, Working b) { return S::store(S::mul(a, b)); });
}

TEST_F(BackendIdentity, ConversionsAndComparison) {
  const auto one = [&] { return std::tuple{source.next()}; };
  compare(
      "truncate_real", kCases, one, [](Working w) { return N::truncate_real(N::to_value(w)); },
      S::truncate_real);
  compare(
      "floor_real", kCases, one, [](Working w) { return N::floor_real(N::to_value(w)); }, S::floor_real);
  compare(
      "round_real", kCases, one, [](Working w) { return N::round_real(N::to_value(w)); }, S::round_real);
  compare(
      "round_to_int16", kCases, one, [](Working w) { return N::round_to_int16(N::to_value(w)); },
      S::round_to_int16);
  compare(
      "round_to_int32", kCases, one, [](Working w) { return N::round_to_int32(N::to_value(w)); },
      S::round_to_int32);
  compare(
      "to_real", kCases,
      [&] {
        const std::int32_t n = source.below(4) == 0
                                   ? static_cast<std::int32_t>(source.bits())
                                   : static_cast<std::int32_t>(source.bits() % 70000) - 35000;
        return std::tuple{n};
      },
      N::to_real, S::to_real);
  compare(
      "to_real limits", 1, [] { return std::tuple{std::numeric_limits<std::int32_t>::min()}; }, N::to_real,
      S::to_real);
  const auto ordered = compare(
      "compare_reals", kCases,
      [&] {
        const Working a = source.next();
        return std::tuple{a, source.below(8) == 0 ? a : source.partner(a)};
      },
      native_op(N::compare_reals), S::compare_reals);
  EXPECT_GT(ordered.count(kOverflow), 0u);  // NaN operands
}

TEST_F(BackendIdentity, RaiseToPower) {
  // Exponents: mostly 2.0 as the explorer uses it, then integers (odd and even, for negative
  // bases), halves, generated values and the special operands.
  const auto exponent = [&]() -> Working {
    switch (source.below(5)) {
      case 0:
      case 1:
        return soft::load_binary64(2.0);
      case 2:
        return soft::from_integer(static_cast<std::int32_t>(source.bits() % 41) - 20);
      case 3:
        return soft::load_binary64(static_cast<double>(source.below(21) - 10) / 2.0);
      default:
        return source.next();
    }
  };
  const auto powers = compare(
      "raise_to_power", kCases / 4,
      [&] {
        return std::tuple{source.next(), exponent()};
      },
      native_op(N::raise_to_power), S::raise_to_power);
  EXPECT_GT(powers.count(kIllegalFunctionCall), 0u);
  EXPECT_GT(powers.count(kOverflow), 0u);
}

TEST_F(BackendIdentity, EscapeTest) {
  compare(
      "escaped", kCases,
      [&] {
        return std::tuple{source.binary64(), source.binary64()};
      },
      escaped_with<N>, escaped_with<S>);
}

#endif

}  // namespace
}  // namespace velmyr::numeric
