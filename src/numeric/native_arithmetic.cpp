#include "numeric/native_arithmetic.h"

#include <algorithm>
#include <cfenv>

#include "numeric/raise_to_power.h"

namespace velmyr::numeric {

#if VELMYR_HAVE_NATIVE_EXTENDED

namespace {

// x87 control word: precision control 64 bits (bits 8-9 = 3), rounding to nearest (bits 10-11 = 0),
// all six exceptions masked (bits 0-5).
constexpr std::uint16_t kControlWord = 0x037F;
constexpr std::uint16_t kControlMask = 0x0F3F;
constexpr std::uint16_t kOverflowFlag = 0x0008;  // status word bit 3, sticky

std::uint16_t control_word() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

// 2^k for -16445 <= k <= 16383, built from its bits (subnormal below 2^-16382).
long double power_of_two(std::int32_t k) {
  if (k >= 1 - kExponentBias) {
    return NativeArithmetic::to_value(make_working(false, k + kExponentBias, kIntegerBit));
  }
  return NativeArithmetic::to_value(make_working(false, 0, kIntegerBit >> (1 - kExponentBias - k)));
}

bool overflow_pending() {
  std::uint16_t status = 0;
  __asm__ volatile("fnstsw %0" : "=a"(status));
  return (status & kOverflowFlag) != 0;
}

void clear_exception_flags() { __asm__ volatile("fnclex"); }

}  // namespace

void NativeArithmetic::fault(std::uint16_t number) {
  clear_exception_flags();
  raise_error(number);
}

void NativeArithmetic::settle_non_finite(long double v) {
  if (std::isinf(v) && overflow_pending()) fault(kOverflow);
}

void NativeArithmetic::compare_special(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) fault(kOverflow);
  settle_non_finite(a);
  settle_non_finite(b);
}

double NativeArithmetic::store_beyond_range(long double v, double d) {
  // A NaN, a finite value beyond binary64's range, or an infinity left by an overflow.
  if (!std::isinf(v)) fault(kOverflow);
  settle_non_finite(v);
  return d;
}

long double NativeArithmetic::divide_special(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) fault(kOverflow);
  settle_non_finite(a);
  settle_non_finite(b);
  if (b == 0 && a != 0 && finite(a)) fault(kDivisionByZero);
  const long double r = a / b;
  // 0 / 0 and infinity / infinity are invalid; a finite dividend over a tiny divisor overflows.
  if (std::isnan(r) || (std::isinf(r) && finite(a))) fault(kOverflow);
  return r;
}

long double NativeArithmetic::scale_by_power_of_two(long double r, std::int32_t n, FaultFlags& status) {
  // The first factor keeps r normal, so only the second product can round (once); the clamps keep
  // each factor representable without changing an overflowing or vanishing result.
  const std::int32_t first = std::clamp(n, 2 - kExponentBias, kExponentBias);
  long double v = r * power_of_two(first);
  if (n != first) v *= power_of_two(std::min(n - first, kExponentBias));
  if (std::isinf(v)) {
    status.raise(FaultFlags::kOverflow);
    clear_exception_flags();
  }
  return v;
}

long double NativeArithmetic::raise_to_power(long double x, long double y) {
  return raise_to_power_with<NativeArithmetic>(settle(x), settle(y));
}

bool NativeArithmetic::escaped_by_power_rule(double z_re, double z_im) {
  return escaped_by_power_rule_with<NativeArithmetic>(z_re, z_im);
}

void load_native_settings() {
  const std::uint16_t control = static_cast<std::uint16_t>((control_word() & ~kControlMask) | kControlWord);
  clear_exception_flags();
  __asm__ volatile("fldcw %0" : : "m"(control));
}

bool native_settings_in_force() {
  return (control_word() & kControlMask) == (kControlWord & kControlMask) &&
         std::fegetround() == FE_TONEAREST;
}

ProbeResults run_native_probe() {
  ProbeResults results;
  for (std::size_t i = 0; i < kProbeCases; ++i) {
    const ProbeCase& probe = kNativeProbe[i];
    const volatile long double a = NativeArithmetic::to_value(probe.a);
    const volatile long double b = NativeArithmetic::to_value(probe.b);
    long double r = 0;
    switch (probe.operation) {
      case ProbeOperation::add:
        r = a + b;
        break;
      case ProbeOperation::multiply:
        r = a * b;
        break;
      case ProbeOperation::divide:
        r = a / b;
        break;
    }
    results[i] = NativeArithmetic::to_working(r);
  }
  // Most results are inexact; that sticky flag is not left behind for later operations to find.
  clear_exception_flags();
  return results;
}

#endif

}  // namespace velmyr::numeric
