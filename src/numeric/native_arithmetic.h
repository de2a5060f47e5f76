#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "numeric/error_reports.h"
#include "numeric/working_format.h"

namespace velmyr::numeric {

#if defined(__x86_64__) || defined(__i386__)
#define VELMYR_HAVE_NATIVE_EXTENDED (LDBL_MANT_DIG == 64)
#else
#define VELMYR_HAVE_NATIVE_EXTENDED 0
#endif

#if VELMYR_HAVE_NATIVE_EXTENDED

// The host's double-extended type, used directly. Valid only while the processor runs with a 64-bit
// significand and rounding to nearest (checked by native_arithmetic_usable at start).
struct NativeArithmetic {
  using Value = long double;

  static Value load(double d) { return d; }

  static double store(Value v) {
    const double d = static_cast<double>(v);
    if (__builtin_expect(std::isinf(d) || std::isnan(d), 0)) {
      if (!std::isinf(v)) raise_error(kOverflow);
    }
    return d;
  }

  static Value checked(Value r) {
    if (__builtin_expect(std::isnan(r), 0)) raise_error(kOverflow);
    return r;
  }
  static Value add(Value a, Value b) { return checked(a + b); }
  static Value sub(Value a, Value b) { return checked(a - b); }
  static Value mul(Value a, Value b) { return checked(a * b); }
  static Value div(Value a, Value b) {
    if (b == 0 && !std::isnan(a) && a != 0) raise_error(kDivisionByZero);
    return checked(a / b);
  }

  static Value to_real(std::int32_t n) { return static_cast<Value>(n); }

  static Value to_value(Working w) {
    Value v = 0;
    std::memcpy(&v, &w.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &w.sign_exponent, 2);
    return v;
  }
  static Working to_working(Value v) {
    Working w;
    std::memcpy(&w.significand, &v, 8);
    std::memcpy(&w.sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return w;
  }

  static Ordering compare_reals(Value a, Value b) {
    if (std::isnan(a) || std::isnan(b)) raise_error(kOverflow);
    return a < b ? Ordering::less : (a > b ? Ordering::greater : Ordering::equal);
  }

  static Value truncate_real(Value v) { return ::truncl(v); }
  static Value floor_real(Value v) { return ::floorl(v); }

  static std::int16_t round_to_int16(Value v) {
    const Value r = ::nearbyintl(v);
    if (!(r >= -32768.0L && r <= 32767.0L)) raise_error(kOverflow);
    return static_cast<std::int16_t>(r);
  }
  static std::int32_t round_to_int32(Value v) {
    const Value r = ::nearbyintl(v);
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) raise_error(kOverflow);
    return static_cast<std::int32_t>(r);
  }

  static Value raise_to_power(Value x, Value y);
  // The escape test: z_re^2.0 + z_im^2.0, each by the power rule, compared with 4.0 unrounded.
  static bool escaped(double z_re, double z_im) {
    const Value s = add(raise_to_power(z_re, 2.0L), raise_to_power(z_im, 2.0L));
    return compare_reals(s, 4.0L) != Ordering::less;
  }
};

// True when the processor evaluates long double with a 64-bit significand and rounds to nearest.
bool native_arithmetic_usable();

#endif

}  // namespace velmyr::numeric
