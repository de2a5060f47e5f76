#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <random>
#include <type_traits>

#include "numeric/error_reports.h"
#include "numeric/numeric_context.h"
#include "numeric/operand_source.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::testing {

using numeric::Working;

// What one operation gave: the bits of its result, or the error number of the fault that ended the
// run (then the bits are zero).
struct Outcome {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::uint16_t error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    if (o.error != 0) return os << "fault " << o.error;
    return os << std::hex << o.high << ":" << o.low << std::dec;
  }
};

template <class T>
Outcome encode(T value) {
  if constexpr (std::is_same_v<T, Working>) {
    return {value.significand, value.sign_exponent, 0};
#if VELMYR_HAVE_NATIVE_EXTENDED
  } else if constexpr (std::is_same_v<T, long double>) {
    return encode(numeric::NativeArithmetic::to_working(value));
#endif
  } else if constexpr (std::is_same_v<T, double>) {
    return {std::bit_cast<std::uint64_t>(value), 0, 0};
  } else if constexpr (std::is_same_v<T, numeric::Ordering>) {
    return {static_cast<std::uint64_t>(value), 0, 0};
  } else {
    return {static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), 0, 0};
  }
}

// A fixture with the numeric rules' own record, made current: a fault unwinds as it does in the
// program, and is caught here.
class ArithmeticTest : public ::testing::Test {
 protected:
  ArithmeticTest() { numeric::make_current(context_); }
  ~ArithmeticTest() override { numeric::release_current(context_); }
  ArithmeticTest(const ArithmeticTest&) = delete;
  ArithmeticTest& operator=(const ArithmeticTest&) = delete;

  // Runs f and reports its result, or the error number if it ended the run.
  template <class F>
  Outcome outcome_of(F&& f) {
    try {
      return encode(f());
    } catch (const numeric::RunError& e) {
      // The run's end is the program entry's; the error rules only take the settings of the start
      // back, as the end does.
      numeric::load_arithmetic_settings();
      return Outcome{0, 0, e.number == 0 ? std::uint16_t{0xFFFF} : e.number};
    }
  }

  numeric::NumericContext context_;
};

// Working values from bits.
constexpr Working working(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Working{significand, sign_exponent};
}

}  // namespace velmyr::testing
