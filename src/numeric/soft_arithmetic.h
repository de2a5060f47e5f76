#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "numeric/bit_cast.h"
#include "numeric/escape_bound.h"
#include "numeric/soft_arithmetic_core.h"
#include "numeric/working_format.h"

namespace velmyr::numeric {

// Ends the run for the statuses of a software operation: invalid operation and overflow raise
// "Overflow", division by zero "Division by zero".
[[noreturn]] void raise_arithmetic_fault(FaultFlags flags);

// The working format in integer arithmetic, bit for bit the results of NativeArithmetic, for hosts
// without a usable double-extended type and for runs with NO87 set.
struct SoftArithmetic {
  using Value = Working;

  // Orbits the pixel rule keeps in flight side by side.
  static constexpr int kOrbitsInFlight = 2;
  // A store that reports, instead of faulting, whether v fits binary64.
  static bool store_if_finite(Value v, double& out) {
    FaultFlags flags;
    out = numeric::bit_cast<double>(soft::store_binary64(flags, v));
    return !flags.any();
  }
  // The store's rounding without its check: a v beyond binary64's range gives an infinity.
  [[gnu::always_inline]] static double round_to_binary64(Value v) {
    FaultFlags unused;
    return numeric::bit_cast<double>(soft::store_binary64(unused, v));
  }

  // Operations without a check, for operands that are finite and below 2^2100 in magnitude: their
  // exact results are finite and far inside the working format's range, so no status could be
  // raised (see NativeArithmetic::add_in_range). The flags are each call's own.
  [[gnu::always_inline]] static Value add_in_range(Value a, Value b) {
    FaultFlags unused;
    return soft::add(unused, a, b);
  }
  [[gnu::always_inline]] static Value sub_in_range(Value a, Value b) {
    FaultFlags unused;
    return soft::subtract(unused, a, b);
  }
  [[gnu::always_inline]] static Value mul_in_range(Value a, Value b) {
    FaultFlags unused;
    return soft::multiply(unused, a, b);
  }

  [[gnu::always_inline]] static Value load(double d) { return soft::load_binary64(d); }
  [[gnu::always_inline]] static double store(Value v) {
    FaultFlags flags;
    const std::uint64_t bits = soft::store_binary64(flags, v);
    check(flags);
    return numeric::bit_cast<double>(bits);
  }

  [[gnu::always_inline]] static Value add(Value a, Value b) {
    FaultFlags flags;
    const Value r = soft::add(flags, a, b);
    check(flags);
    return r;
  }
  [[gnu::always_inline]] static Value sub(Value a, Value b) {
    FaultFlags flags;
    const Value r = soft::subtract(flags, a, b);
    check(flags);
    return r;
  }
  [[gnu::always_inline]] static Value mul(Value a, Value b) {
    FaultFlags flags;
    const Value r = soft::multiply(flags, a, b);
    check(flags);
    return r;
  }
  static Value div(Value a, Value b) {
    FaultFlags flags;
    const Value r = soft::divide(flags, a, b);
    check(flags);
    return r;
  }
  static Value negate(Value v) { return negated(v); }
  // Every fault is raised by its own operation, so there is nothing left to settle.
  static Value settle(Value v) { return v; }

  static Value to_real(std::int32_t n) { return soft::from_integer(n); }
  static Value to_value(Working w) { return w; }
  static Working to_working(Value v) { return v; }

  static Ordering compare_reals(Value a, Value b) {
    FaultFlags flags;
    const Ordering r = soft::compare(flags, a, b);
    check(flags);
    return r;
  }

  static Value truncate_real(Value v) { return integral(v, soft::IntegerRounding::toward_zero); }
  static Value floor_real(Value v) { return integral(v, soft::IntegerRounding::down); }
  static Value round_real(Value v) { return integral(v, soft::IntegerRounding::nearest_even); }

  static std::int16_t round_to_int16(Value v) { return static_cast<std::int16_t>(integer(v, -32768, 32767)); }
  static std::int32_t round_to_int32(Value v) {
    return static_cast<std::int32_t>(integer(v, -2147483648LL, 2147483647LL));
  }

  // r x 2^n for a normal r, rounded once; overflow is reported in status instead of faulting.
  static Value scale_by_power_of_two(Value r, std::int32_t n, FaultFlags& status) {
    return soft::round_pack_working(status, is_negative(r), exponent_field(r) + n, r.significand, 0);
  }

  static Value raise_to_power(Value x, Value y);

  // The escape test (escaped_with) on a point that is finite or infinite, never NaN; see
  // NativeArithmetic::escape_outcome. Never faults. The squares of an infinite part are +infinity
  // with a status that does not matter: the point is beyond_range.
  [[gnu::always_inline]] static EscapeOutcome escape_outcome(double z_re, double z_im) {
    if (below_window_by_magnitude(z_re, z_im)) [[likely]]
      return EscapeOutcome::going_on;
    const Working re = soft::load_binary64(z_re);
    const Working im = soft::load_binary64(z_im);
    const Working s = add_in_range(mul_in_range(re, re), mul_in_range(im, im));
    // s is +0 or positive (or +infinity), so (sign and exponent, significand) orders it.
    const soft::Uint128 key = soft::from_halves(s.sign_exponent, s.significand);
    if (key < kWindowLowKey) return EscapeOutcome::going_on;
    if (!finite(z_re) || !finite(z_im)) [[unlikely]]
      return EscapeOutcome::beyond_range;
    // A finite point has a finite s; the power rule meets only finite binary64 values and cannot fault.
    if (key > kWindowHighKey) return EscapeOutcome::escaped;
    return escaped_by_power_rule(z_re, z_im) ? EscapeOutcome::escaped : EscapeOutcome::going_on;
  }
  static bool escaped_by_power_rule(double z_re, double z_im);

 private:
  // |z_re|, |z_im| < 1.375 (zeros and subnormals included): each rounded square is at most 1.9, so
  // the product sum is at most 3.8, below the window, and the answer is the one the sum gives.
  // Infinities and NaNs are larger in these bits.
  static bool below_window_by_magnitude(double z_re, double z_im) {
    const std::uint64_t larger_magnitude = std::max(numeric::bit_cast<std::uint64_t>(z_re) & ~soft::kHalf,
                                                    numeric::bit_cast<std::uint64_t>(z_im) & ~soft::kHalf);
    return larger_magnitude < kBelowWindowMagnitude;
  }
  static bool finite(double d) {
    return (numeric::bit_cast<std::uint64_t>(d) & ~soft::kHalf) < kInfinityBits;
  }
  static constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000u;
  static constexpr std::uint64_t kBelowWindowMagnitude = 0x3FF6000000000000u;  // 1.375 as binary64 bits
  static constexpr soft::Uint128 kWindowLowKey =
      soft::from_halves(kEscapeWindowLow.sign_exponent, kEscapeWindowLow.significand);
  static constexpr soft::Uint128 kWindowHighKey =
      soft::from_halves(kEscapeWindowHigh.sign_exponent, kEscapeWindowHigh.significand);

  static void check(FaultFlags flags) {
    if (flags.any()) [[unlikely]]
      raise_arithmetic_fault(flags);
  }
  static Value integral(Value v, soft::IntegerRounding direction) {
    FaultFlags flags;
    const Value r = soft::round_to_integral(flags, v, direction);
    check(flags);
    return r;
  }
  static std::int64_t integer(Value v, std::int64_t lowest, std::int64_t highest) {
    FaultFlags flags;
    const std::int64_t r = soft::round_to_integer(flags, v, lowest, highest);
    check(flags);
    return r;
  }
};

}  // namespace velmyr::numeric
