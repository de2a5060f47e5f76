/*
 * Checks the real-number arithmetic against exact expected bits and fault codes. The typed tests
 * run the same assertions once per backend type: operands are loaded from doubles or built from
 * raw working-format bits, the operation runs inside a lambda handed to outcome_of, and the
 * resulting Outcome is compared with an encoded value or a fault. The last test works on the
 * shared arithmetic state instead: start_real_arithmetic picks the backend, and the dispatcher and
 * free functions called after it must follow that choice.
 */
#include "numeric/real_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "numeric/arithmetic_test_support.h"
#include "support/backends.h"

namespace velmyr::numeric {
namespace {

using testing::Outcome;

// The rules every backend follows, each checked on both.
template <class B>
class RealArithmeticRules : public testing::ArithmeticTest {
 protected:
  using V = typename B::Value;
  static V w(double d) { return B::load(d); }
  static V from(Working x) { return B::to_value(x); }
  Outcome ok(double d) { return testing::encode(d); }
  Outcome ok(Working x) { return testing::encode(x); }
  // A fault carries no value: both value fields are zero and only the code differs, so comparing
  // Outcomes also checks that nothing else was returned.
  static Outcome fault(std::uint16_t n) { return Outcome{0, 0, n}; }
  template <class F>
  Outcome working_outcome(F&& f) {
    // The conversion to Working lets results of either backend be compared at full 64-bit
    // precision, without the rounding to binary64 that a store would add.
    return outcome_of([&] { return B::to_working(f()); });
  }
};

TYPED_TEST_SUITE(RealArithmeticRules, testing::BackendTypes);

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

TYPED_TEST(RealArithmeticRules, RoundToIntegerTiesToEvenAndFaultsOutsideTheRange) {
  using B = TypeParam;
  struct Case {
    double x;
    std::int64_t expected;  // -1 marks a fault for the int16 rows below
  };
  // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The range applies to the
  // rounded value: -32768.5 lies below the int16 minimum yet rounds to -32768 and is accepted.
  const Case int16_cases[] = {{2.5, 2},         {3.5, 4},           {-2.5, -2}, {0.5, 0},  {-0.4, 0},
                              {32767.4, 32767}, {-32768.5, -32768}, {1.5, 2},   {-1.5, -2}};
  for (const Case& c : int16_cases) {
    EXPECT_EQ(this->outcome_of([&] { return B::round_to_int16(this->w(c.x)); }),
              testing::encode(static_cast<std::int16_t>(c.expected)))
        << c.x;
  }
  // 32767.5 is a tie whose even neighbour is 32768, one past the maximum; -32768.6 is nearer to
  // -32769.
  for (double x : {32767.5, -32769.0, 40000.0, -32768.6}) {
    EXPECT_EQ(this->outcome_of([&] { return B::round_to_int16(this->w(x)); }), this->fault(kOverflow)) << x;
  }
  EXPECT_EQ(this->outcome_of([&] { return B::round_to_int32(this->w(-2147483648.5)); }),
            testing::encode(std::int32_t{-2147483647 - 1}));
  EXPECT_EQ(this->outcome_of([&] { return B::round_to_int32(this->w(2147483646.5)); }),
            testing::encode(std::int32_t{2147483646}));
  // The tie between 2147483647 and 2147483648 goes to the even one, which no longer fits;
  // 2147483646.5 above goes down and does.
  EXPECT_EQ(this->outcome_of([&] { return B::round_to_int32(this->w(2147483647.5)); }),
            this->fault(kOverflow));
  // 4128768 is 63 x 65536, far outside int16 and with its low 16 bits all zero, so a result cut to
  // 16 bits would show as 0.
  EXPECT_EQ(this->outcome_of([&] { return B::round_to_int32(this->w(4128768.0)); }),
            testing::encode(std::int32_t{4128768}));
}

TYPED_TEST(RealArithmeticRules, TruncateAndFloorStayReal) {
  using B = TypeParam;
  // The sign survives truncation to zero, so the expected value is -0.0.
  EXPECT_EQ(this->working_outcome([] { return B::truncate_real(B::load(-0.7)); }),
            this->ok(soft::load_binary64(-0.0)));
  EXPECT_EQ(this->working_outcome([] { return B::floor_real(B::load(-0.7)); }),
            this->ok(soft::load_binary64(-1.0)));
  EXPECT_EQ(this->working_outcome([] { return B::floor_real(B::load(0.3)); }),
            this->ok(soft::load_binary64(0.0)));
  // 1e300 is already integral and exceeds every 64-bit integer, so truncation cannot go through an
  // integer type.
  EXPECT_EQ(this->working_outcome([] { return B::truncate_real(B::load(1e300)); }),
            this->ok(soft::load_binary64(1e300)));
  // 63 / 15 x 15 at 64 bits lies just below 63.
  EXPECT_EQ(this->working_outcome([] {
    // The quotient 4.2 rounds down and the product becomes 63 - 2^-58, which truncates to 62.
    // Rounding to 53 bits before truncating would give 63.
    return B::truncate_real(B::mul(B::div(B::load(63.0), B::to_real(15)), B::to_real(15)));
  }),
            this->ok(soft::load_binary64(62.0)));
}

TYPED_TEST(RealArithmeticRules, StoreRoundsToBinary64AndFaultsOnlyOnOverflow) {
  using B = TypeParam;
  // Working values by their bits: sign and exponent, significand.
  const auto store = [&](std::uint16_t se, std::uint64_t sig) {
    return this->outcome_of([&] { return B::store(B::to_value(testing::working(se, sig))); });
  };
  // Exponent field 17406 is 2^1023 (17406 - 16383), and binary64 drops the low 11 bits of the
  // significand. Here they are zero, so the value is exactly kMax; on the next line they are
  // 0x3FF, just under the half 0x400, and round down.
  EXPECT_EQ(store(17406, 0xFFFFFFFFFFFFF800u), this->ok(kMax));
  EXPECT_EQ(store(17406, 0xFFFFFFFFFFFFFBFFu), this->ok(kMax));
  EXPECT_EQ(store(17406, 0xFFFFFFFFFFFFFC00u), this->fault(kOverflow));  // the tie rounds up
  EXPECT_EQ(store(0x8000 | 17407, kIntegerBit), this->fault(kOverflow));
  // Gradual underflow, ties to even, no fault.
  EXPECT_EQ(store(15308, kIntegerBit), this->ok(0.0));                // 2^-1075
  EXPECT_EQ(store(15308, 0xC000000000000000u), this->ok(kTiny));      // 1.5 x 2^-1075
  // One and a half units of 2^-1074 is a tie between 1 and 2 units, and 2 is even.
  EXPECT_EQ(store(15309, 0xC000000000000000u), this->ok(2 * kTiny));  // 1.5 x 2^-1074
  EXPECT_EQ(store(0x8000 | 15000, kIntegerBit), this->ok(-0.0));
  EXPECT_EQ(store(15360, 0xFFFFFFFFFFFFFFFFu),
            this->ok(std::numeric_limits<double>::min()));  // rounds up to the smallest normal
  // Products that only a store can overflow: t x z_im x 2.0 of a pixel far out, 2^1025 and 2^1023.
  EXPECT_EQ(this->outcome_of(
                [] { return B::store(B::mul(B::mul(B::load(-0x1p512), B::load(-0x1p512)), B::load(2.0))); }),
            this->fault(kOverflow));
  EXPECT_EQ(this->outcome_of(
                [] { return B::store(B::mul(B::mul(B::load(-0x1p511), B::load(-0x1p511)), B::load(2.0))); }),
            this->ok(0x1p1023));
  EXPECT_EQ(this->outcome_of([] { return B::store(B::mul(B::load(100.0 * 0x1p1017), B::load(2.0))); }),
            this->fault(kOverflow));
  // 100 is 1.5625 x 2^6, so doubling gives 1.5625 x 2^1023, still in range; one power more, as
  // above, passes 2^1024.
  EXPECT_EQ(this->outcome_of([] { return B::store(B::mul(B::load(100.0 * 0x1p1016), B::load(2.0))); }),
            this->ok(100.0 * 0x1p1017));
}

TYPED_TEST(RealArithmeticRules, FaultsOfTheFourOperations) {
  using B = TypeParam;
  const Working inf = testing::working(0x7FFF, kIntegerBit);
  const Working nan = testing::working(0x7FFF, 0xC000000000000000u);
  const auto v = [](Working x) { return B::to_value(x); };
  EXPECT_EQ(this->outcome_of([] { return B::div(B::load(1.0), B::load(0.0)); }),
            this->fault(kDivisionByZero));
  EXPECT_EQ(this->outcome_of([] { return B::div(B::load(-3.0), B::load(-0.0)); }),
            this->fault(kDivisionByZero));
  // Zero over zero is an invalid operation, not a division by zero. Invalid operations and NaN
  // operands report kOverflow, the same code as a result out of range.
  EXPECT_EQ(this->outcome_of([] { return B::div(B::load(0.0), B::load(0.0)); }), this->fault(kOverflow));
  EXPECT_EQ(this->outcome_of([&] { return B::sub(v(inf), v(inf)); }), this->fault(kOverflow));
  EXPECT_EQ(this->outcome_of([&] { return B::mul(v(inf), B::load(0.0)); }), this->fault(kOverflow));
  EXPECT_EQ(this->outcome_of([&] { return B::add(v(nan), B::load(1.0)); }), this->fault(kOverflow));
  EXPECT_EQ(this->outcome_of([&] { return B::compare_reals(v(nan), B::load(1.0)); }), this->fault(kOverflow));
  EXPECT_EQ(this->outcome_of([&] { return B::store(v(nan)); }), this->fault(kOverflow));
  // The working format itself overflows only far beyond binary64.
  const Working big = testing::working(32766, kIntegerBit);
  // The operand is read at run time, so that no compiler works the product out (and leaves no
  // overflow flag) at build time.
  volatile double two = 2.0;
  EXPECT_EQ(this->outcome_of([&] { return B::settle(B::mul(v(big), B::load(two))); }),
            this->fault(kOverflow));
  // The divisor is the smallest subnormal, 2^-16445. It is not zero, so the fault is overflow: the
  // quotient 2^16445 is past the largest exponent, 16383.
  EXPECT_EQ(this->outcome_of([&] { return B::div(B::load(1.0), v(testing::working(0, 1))); }),
            this->fault(kOverflow));
  // Every product and sum of binary64 values fits the working format.
  EXPECT_EQ(this->working_outcome([] { return B::mul(B::load(kMax), B::load(kMax)); }),
            this->ok(testing::working(18430, 0xFFFFFFFFFFFFF000u)));
  EXPECT_EQ(this->working_outcome([] { return B::mul(B::load(kTiny), B::load(kTiny)); }),
            this->ok(testing::working(16383 - 2148, kIntegerBit)));
  // Equal operands cancel to positive zero, even when both are negative.
  EXPECT_EQ(this->working_outcome([] { return B::sub(B::load(-1.5), B::load(-1.5)); }),
            this->ok(soft::zero(false)));
  EXPECT_EQ(this->outcome_of([] { return B::compare_reals(B::load(-0.0), B::load(0.0)); }),
            testing::encode(Ordering::equal));
}

TYPED_TEST(RealArithmeticRules, ResultsAreRoundedToSixtyFourBits) {
  using B = TypeParam;
  // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: to even gives 1; 2^-63 more gives 1 + 2^-63.
  EXPECT_EQ(this->working_outcome([] { return B::add(B::load(1.0), B::load(0x1p-64)); }),
            this->ok(testing::working(16383, kIntegerBit)));
  // The inner sum 1 + 2^-63 is exact and has an odd last bit. Adding half a unit makes a tie that
  // goes up to the even significand kIntegerBit + 2, which is 1 + 2^-62.
  EXPECT_EQ(
      this->working_outcome([] { return B::add(B::add(B::load(1.0), B::load(0x1p-63)), B::load(0x1p-64)); }),
      this->ok(testing::working(16383, kIntegerBit + 2)));
  // 1/3 keeps 64 bits: 0xAAAA...AAAB x 2^-65.
  EXPECT_EQ(this->working_outcome([] { return B::div(B::load(1.0), B::load(3.0)); }),
            this->ok(testing::working(16381, 0xAAAAAAAAAAAAAAABu)));
  EXPECT_EQ(this->working_outcome([] { return B::to_real(-32768); }),
            this->ok(soft::load_binary64(-32768.0)));
}

class ArithmeticStart : public testing::ArithmeticTest {};

TEST_F(ArithmeticStart, SoftwareWhenAskedForAndDispatchFollowsTheChoice) {
  const auto chosen = [] {
    // with_arithmetic passes the lambda an object of the selected backend's type, so the type of b
    // reveals which one was dispatched to.
    return with_arithmetic([](auto b) { return std::is_same_v<decltype(b), SoftArithmetic>; });
  };
  start_real_arithmetic(true);
  EXPECT_EQ(arithmetic_state().backend, Backend::software);
  EXPECT_TRUE(chosen());
  // Passing false permits the native backend but does not guarantee it: a build without native
  // extended support still ends up with software.
  start_real_arithmetic(false);
#if VELMYR_HAVE_NATIVE_EXTENDED
  EXPECT_EQ(arithmetic_state().backend, Backend::native);
  EXPECT_FALSE(chosen());
  EXPECT_TRUE(native_settings_in_force());
  EXPECT_TRUE(probe_agrees(run_native_probe()));
#else
  EXPECT_EQ(arithmetic_state().backend, Backend::software);
#endif
  // The facade gives the same bits and faults with either backend.
  for (bool software : {false, true}) {
    // The choice must be made before the calls below, which take no backend argument. The software
    // pass comes last, so the loop leaves that backend selected.
    start_real_arithmetic(software);
    EXPECT_EQ(div(load(1.0), load(3.0)), testing::working(16381, 0xAAAAAAAAAAAAAAABu));
    EXPECT_EQ(raise_to_power(load(3.0), load(2.0)), load(9.0));
    EXPECT_EQ(truncate_real(load(-2.5)), load(-2.0));
    // The product 2^1200 fits the working format, so the fault comes from the store and not from
    // mul.
    EXPECT_EQ(outcome_of([] { return store(mul(load(0x1p600), load(0x1p600))); }),
              (Outcome{0, 0, kOverflow}));
    EXPECT_EQ(outcome_of([] { return div(load(1.0), load(0.0)); }), (Outcome{0, 0, kDivisionByZero}));
  }
}

}  // namespace
}  // namespace velmyr::numeric
