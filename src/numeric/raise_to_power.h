#pragma once

#include <cstdint>

#include "numeric/power_kernel.h"
#include "numeric/working_format.h"

namespace velmyr::numeric {

namespace power_rule {

// Classify the operands and check a negative base: either the answer of a special case (with its
// status) or the main path's base.
struct PowerPlan {
  bool main_path = false;
  Working result{};
  Working base{};       // |x| on the main path
  bool negate = false;  // x < 0 with an odd integral y
};
PowerPlan plan_power(Working x, Working y, FaultFlags& status);

// Whether t is beyond the scaling range: |t| >= 32,767.5.
bool beyond_scaling_range(Working t);

// Turn the statuses into a fault: invalid and zero-divide statuses raise "Illegal function call",
// overflow "Overflow".
[[noreturn]] void raise_power_fault(FaultFlags status);
inline void judge(FaultFlags status) {
  if (status.any()) [[unlikely]]
    raise_power_fault(status);
}

}  // namespace power_rule

// x raised to the power y with backend B doing the working-format steps. The operation keeps its
// own statuses (overflow and underflow masked meanwhile) and judges them once, at its end, where they
// become a fault.
template <class B>
typename B::Value raise_to_power_with(typename B::Value x, typename B::Value y) {
  using Value = typename B::Value;
  FaultFlags status;
  const Working wy = B::to_working(y);
  const power_rule::PowerPlan plan = power_rule::plan_power(B::to_working(x), wy, status);
  if (!plan.main_path) {
    power_rule::judge(status);  // a special case's statuses
    return B::to_value(plan.result);
  }
  // The power of two to raise: t = y log2|x|, in one rounding.
  const Working t = power_kernel::y_log2_x(plan.base, wy, status);
  Value r;
  if (power_rule::beyond_scaling_range(t)) {
    // Beyond the scaling range: +0 for t < 0, +infinity with the overflow status for t > 0.
    if (!is_negative(t)) status.raise(FaultFlags::kOverflow);
    r = B::to_value(is_negative(t) ? Working{0, 0} : Working{kIntegerBit, kMaxExponent});
  } else {
    // Split t into its nearest integer and the rest: t = n + f exactly, |f| <= 1/2.
    const Value tv = B::to_value(t);
    const Value n = B::round_real(tv);
    const Working f = B::to_working(B::sub(tv, n));
    // The power of the fraction: r = 2^|f|, inverted for f < 0.
    r = B::add(B::to_value(power_kernel::exp2_minus_one(absolute(f), status)), B::load(1.0));
    if (is_negative(f) && f.significand != 0) r = B::div(B::load(1.0), r);
    // Scale by 2^n exactly and give the result the sign that the negative base asked for.
    r = B::scale_by_power_of_two(r, B::round_to_int32(n), status);
    if (plan.negate) r = B::negate(r);
  }
  // Turn the statuses into a fault.
  power_rule::judge(status);
  return r;
}

// The escape test's literal rule: z_re^2.0 + z_im^2.0, unrounded, not less than 4.0.
template <class B>
bool escaped_by_power_rule_with(double z_re, double z_im) {
  const typename B::Value two = B::load(2.0);
  const typename B::Value s =
      B::add(B::raise_to_power(B::load(z_re), two), B::raise_to_power(B::load(z_im), two));
  return B::compare_reals(s, B::load(4.0)) != Ordering::less;
}

}  // namespace velmyr::numeric
