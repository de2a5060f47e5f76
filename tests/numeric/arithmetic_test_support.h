#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <random>
#include <type_traits>

#include "numeric/operand_source.h"
#include "numeric/real_arithmetic.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/run_start_end.h"
#include "support/headless_front_end.h"
#include "support/whole_program.h"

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

// A fixture in which faults end the run as they do in the program (report, then the run-end
// exception), with the console redirected so that no key prompt waits.
class ArithmeticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::run_state().input_redirected = true;
    screen::run_state().output_redirected = true;
    backend_.input_terminal = false;
    backend_.output_terminal = false;
  }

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

  velmyr::testing::HeadlessFrontEnd backend_;
  std::unique_ptr<explorer::Run> program_ = velmyr::testing::fresh_run(backend_);
};

// Working values from bits.
constexpr Working working(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Working{significand, sign_exponent};
}

}  // namespace velmyr::testing
