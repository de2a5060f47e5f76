#include "numeric/raise_to_power.h"

#include "numeric/error_reports.h"

namespace velmyr::numeric::power_rule {

namespace {

// The classes of operands: a subnormal counts as zero; a non-canonical encoding as NaN.
enum class Class { normal, zero, nan, infinite };

Class classify(Working w) {
  const int e = exponent_field(w);
  if (e == 0) return Class::zero;
  if (e == kMaxExponent) return w.significand == kIntegerBit ? Class::infinite : Class::nan;
  return (w.significand & kIntegerBit) != 0 ? Class::normal : Class::nan;
}

constexpr Working kOne{kIntegerBit, kExponentBias};
constexpr Working kPlusZero{0, 0};
constexpr Working kPlusInfinity{kIntegerBit, kMaxExponent};
// 32,767.5 = 0x7FFF.8: 16 significant bits, exponent 14.
constexpr Working kScalingLimit{0xFFFF000000000000u, kExponentBias + 14};

PowerPlan answer(Working result) { return PowerPlan{false, result, {}, false}; }
PowerPlan answer(Working result, FaultFlags& status, std::uint8_t flag) {
  status.raise(flag);
  return answer(result);
}

}  // namespace

PowerPlan plan_power(Working x, Working y, FaultFlags& status) {
  // Classify the operands: the pair of classes picks a special case or the main path.
  const Class cx = classify(x);
  const Class cy = classify(y);
  if (cx == Class::nan || cy == Class::nan) return answer(kPlusZero, status, FaultFlags::kInvalid);
  if (cy == Class::zero) {
    if (cx == Class::infinite) return answer(kPlusZero, status, FaultFlags::kInvalid);
    return answer(kOne);
  }
  if (cx == Class::zero) {
    if (!is_negative(y)) return answer(kPlusZero);
    return answer(kPlusInfinity, status, FaultFlags::kDivideByZero);
  }
  if (cx == Class::infinite || cy == Class::infinite) {
    // A normal base with an infinite exponent is treated as an infinite base.
    if (is_negative(x)) return answer(kPlusZero, status, FaultFlags::kInvalid);
    if (!is_negative(y)) return answer(kPlusInfinity, status, FaultFlags::kOverflow);
    return answer(kPlusZero);
  }
  // Check a negative base: it needs an integral y with 1 <= |y| < 2^64; an odd y negates
  // the result.
  bool negate = false;
  if (is_negative(x)) {
    const int e = exponent_field(y) - kExponentBias;  // |y| = significand x 2^(e - 63)
    if (e < 0 || e > 63) return answer(kPlusZero, status, FaultFlags::kInvalid);
    if (e < 63 && (y.significand << (e + 1)) != 0) {
      return answer(kPlusZero, status, FaultFlags::kInvalid);
    }
    negate = ((y.significand >> (63 - e)) & 1) != 0;
  }
  return PowerPlan{true, {}, absolute(x), negate};
}

bool beyond_scaling_range(Working t) {
  const int e = exponent_field(t);
  const int limit = exponent_field(kScalingLimit);
  return e > limit || (e == limit && t.significand >= kScalingLimit.significand);
}

void raise_power_fault(FaultFlags status) {
  if (status.has(FaultFlags::kInvalid) || status.has(FaultFlags::kDivideByZero)) {
    raise_error(kIllegalFunctionCall);
  }
  raise_error(kOverflow);
}

}  // namespace velmyr::numeric::power_rule
