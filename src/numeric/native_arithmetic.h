#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numeric/error_reports.h"
#include "numeric/escape_bound.h"
#include "numeric/native_extended.h"
#include "numeric/native_probe.h"
#include "numeric/working_format.h"

namespace velmyr::numeric {

#if VELMYR_HAVE_NATIVE_EXTENDED

// The host's double-extended type, used directly. Valid only while the processor runs with a 64-bit
// significand, rounding to nearest and every exception masked (load_native_settings): faults are
// found from the results, the same way the software backend finds them from its flags.
//
// One fault is found late, for speed: an add, subtract or multiply that overflows returns infinity
// and leaves the processor's sticky overflow flag set; the fault is raised where that infinity is
// next looked at: a store, comparison, division, conversion, power or settle (the facade settles
// every result). The error number is the same ("Overflow"), and every expression of the explorer
// ends in a store or comparison, so runs fault exactly as with a check after every operation.
// Every other fault is raised by the operation itself.
struct NativeArithmetic {
  using Value = long double;

  static Value load(double d) { return d; }

  static double store(Value v) {
    const double d = static_cast<double>(v);
    if (!finite(d)) [[unlikely]]
      return store_beyond_range(v, d);
    return d;
  }

  // Orbits the pixel rule keeps in flight side by side, so that one's arithmetic fills the others'
  // waits.
  static constexpr int kOrbitsInFlight = 4;
  // A store that reports, instead of faulting, whether v fits binary64.
  static bool store_if_finite(Value v, double& out) {
    out = static_cast<double>(v);
    return finite(out);
  }
  // The store's rounding without its check: a v beyond binary64's range gives an infinity (a finite v
  // never gives a NaN).
  static double round_to_binary64(Value v) { return static_cast<double>(v); }

  // The pixel rule's orbits side by side: their stored points z, in two buffers that rounds take
  // turns to read and write (z[buffer][0] the real parts, z[buffer][1] the imaginary ones), and
  // their points c.
  struct Orbits {
    double z[2][2][kOrbitsInFlight];
    double c_re[kOrbitsInFlight], c_im[kOrbitsInFlight];
  };
  // Rounds of the orbits, `rounds` of them (at least 1) or fewer: a round goes from the points z in
  // buffer `from` (0 or 1) into the other one, and the next from that one back. A round is the
  // escape test's first look at each z, the product sum against the window's low end
  // (escape_outcome), and z's update z_re z_re - z_im z_im + c_re, z_re z_im 2.0 + c_im, each part
  // rounded to binary64 as round_to_binary64 does. The rounds end after the first in which some
  // orbit's sum is not below the low end (or is no number), and `marked` says whether one did: that
  // orbit's escape_outcome has to be asked of the point that round tested, and the update made
  // beside the test may go unused. Returns how many rounds were made. The test's two squares are the
  // update's two products (the same operands, the same rounding), so an update takes three products,
  // not five.
  // The operations are those of the pixel rule's update and of escape_outcome, with their roundings,
  // written out in the processor's instructions: compiled, the stored parts also make a round trip
  // through a second register file and the sum's bound is loaded for every orbit, which leaves an
  // update at more than half again the instructions it needs, and a processor core shared with
  // another thread at half the speed. The rounds loop inside, so that the bound, an 80-bit load, is
  // loaded once for all of them. Operands as for add_in_range: stored binary64 values, finite.
  static int make_rounds(Orbits& orbits, int from, int rounds, bool& marked);

  // Operations without a check, for operands that are finite and below 2^2100 in magnitude (stored
  // binary64 values and sums or products of a few of them): the exact result is then finite and far
  // inside the working format's range (2^16384), so it is never a NaN and never overflows, and the
  // check of add, sub and mul could not fire. Each caller states why its operands qualify.
  static Value add_in_range(Value a, Value b) { return a + b; }
  static Value sub_in_range(Value a, Value b) { return a - b; }
  static Value mul_in_range(Value a, Value b) { return a * b; }

  // A NaN result means an invalid operation (a NaN operand counts as one).
  static Value add(Value a, Value b) { return not_nan(a + b); }
  static Value sub(Value a, Value b) { return not_nan(a - b); }
  static Value mul(Value a, Value b) { return not_nan(a * b); }
  static Value div(Value a, Value b) {
    if (!finite(a) || !finite(b) || b == 0) [[unlikely]]
      return divide_special(a, b);
    return checked(a / b);
  }
  // v, after raising the overflow fault that an infinite v may still carry.
  static Value settle(Value v) {
    if (!finite(v)) [[unlikely]]
      settle_non_finite(v);
    return v;
  }
  static Value negate(Value v) { return -v; }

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
    if (!finite(a) || !finite(b)) [[unlikely]]
      compare_special(a, b);
    return a < b ? Ordering::less : (a > b ? Ordering::greater : Ordering::equal);
  }

  static Value truncate_real(Value v) { return not_nan(std::trunc(v)); }
  static Value floor_real(Value v) { return not_nan(std::floor(v)); }
  // The nearest integer, ties to even, as a real.
  static Value round_real(Value v) { return not_nan(std::nearbyint(v)); }

  static std::int16_t round_to_int16(Value v) {
    const Value r = std::nearbyint(v);
    if (!(r >= -32768.0L && r <= 32767.0L)) [[unlikely]]
      fault(kOverflow);
    return static_cast<std::int16_t>(r);
  }
  static std::int32_t round_to_int32(Value v) {
    const Value r = std::nearbyint(v);
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) [[unlikely]]
      fault(kOverflow);
    return static_cast<std::int32_t>(r);
  }

  // r x 2^n for a normal r within [1/2, 2) and |n| <= 32,767, rounded once; overflow is reported in
  // status instead of faulting.
  static Value scale_by_power_of_two(Value r, std::int32_t n, FaultFlags& status);

  static Value raise_to_power(Value x, Value y);

  // The escape test (escaped_with) on a point that is finite or infinite, never NaN: the product sum
  // decides outside the window of escape_bound.h, the power rule inside it. Never faults: an
  // infinite point is beyond_range.
  static EscapeOutcome escape_outcome(double z_re, double z_im) {
    // s is the product sum; +infinity when either part is infinite, since both squares are >= 0.
    const Value re = z_re;
    const Value im = z_im;
    const Value s = re * re + im * im;
    // s < 4 - 2^-58 exactly when s - 4 < -2^-58: s - 4 is exact for s in [2, 8], and elsewhere both
    // sides of either test agree.
    if (s < kWindowLow) [[likely]]
      return EscapeOutcome::going_on;
    if (!finite(z_re) || !finite(z_im)) [[unlikely]]
      return EscapeOutcome::beyond_range;
    // A finite point has s < 2^2049, finite; the power rule meets only finite binary64 values here
    // and cannot fault.
    if (s > kWindowHigh) return EscapeOutcome::escaped;
    return escaped_by_power_rule(z_re, z_im) ? EscapeOutcome::escaped : EscapeOutcome::going_on;
  }
  static bool escaped_by_power_rule(double z_re, double z_im);

 private:
  static constexpr Value kWindowLow = 4.0L - 0x1p-58L;
  static constexpr Value kWindowHigh = 4.0L + 0x1p-58L;
  static_assert(kEscapeWindowExponent == -58, "the window is 4 -+ 2^kEscapeWindowExponent");

  // v - v is 0 for finite v and NaN for infinities and NaNs; unlike a comparison with the largest
  // value, it needs no 80-bit constant from memory.
  template <class T>
  static bool finite(T v) {
    return v - v == 0;
  }
  static Value not_nan(Value r) {
    if (r != r) [[unlikely]]
      fault(kOverflow);
    return r;
  }
  // The quotient of finite operands: infinite only by overflow.
  static Value checked(Value r) {
    if (!finite(r)) [[unlikely]]
      fault(kOverflow);
    return r;
  }
  static Value divide_special(Value a, Value b);
  static double store_beyond_range(Value v, double d);
  static void settle_non_finite(Value v);
  static void compare_special(Value a, Value b);
  // Ends the run with error `number`, clearing the processor's sticky exception flags first.
  [[noreturn]] static void fault(std::uint16_t number);
};

// The x87 register stack from its top, with the window's low end `low` kept at the bottom for the
// rounds. The test: z_im^2, z_re^2 and their sum s compared with low; not below (or unordered) sets the
// orbit's mark. The update: the squares' difference plus c_re stored as the new z_re; z_re z_im
// doubled (an exact doubling: multiplying by 2.0) plus c_im stored as the new z_im. Byte offsets
// in Orbits: the buffers' parts at 0, 32 (buffer 0) and 64, 96 (buffer 1), c_re at 128, c_im at 160.
// clang-format off
#define VELMYR_ORBIT_PART(lane, offset) #lane "*8+" #offset "(%[orbits])"
#define VELMYR_NATIVE_ORBIT_ROUND(lane, from_re, from_im, to_re, to_im)               \
  "fldl "  VELMYR_ORBIT_PART(lane, from_im) "\n\t"  /* zi low */                    \
  "fldl "  VELMYR_ORBIT_PART(lane, from_re) "\n\t"  /* zr zi low */                 \
  "fld %%st(1)\n\t"                                 /* zi zr zi low */              \
  "fmul %%st(0), %%st\n\t"                          /* zi^2 zr zi low */            \
  "fld %%st(1)\n\t"                                 /* zr zi^2 zr zi low */         \
  "fmul %%st(0), %%st\n\t"                          /* zr^2 zi^2 zr zi low */       \
  "fld %%st(0)\n\t"                                 /* zr^2 zr^2 zi^2 zr zi low */  \
  "fadd %%st(2), %%st\n\t"                          /* s zr^2 zi^2 zr zi low */     \
  "fcomip %%st(5), %%st\n\t"                        /* zr^2 zi^2 zr zi low */       \
  "setae %[mark]\n\t"                                                               \
  "setp %[unordered]\n\t"                                                           \
  "fsub %%st(1), %%st\n\t"                          /* zr^2-zi^2 zi^2 zr zi low */  \
  "faddl " VELMYR_ORBIT_PART(lane, 128) "\n\t"      /* zr' zi^2 zr zi low */        \
  "fstpl " VELMYR_ORBIT_PART(lane, to_re) "\n\t"    /* zi^2 zr zi low */            \
  "fstp %%st(0)\n\t"                                /* zr zi low */                 \
  "fmulp %%st, %%st(1)\n\t"                         /* zr*zi low */                 \
  "fadd %%st(0), %%st\n\t"                          /* zr*zi*2 low */               \
  "faddl " VELMYR_ORBIT_PART(lane, 160) "\n\t"      /* zi' low */                   \
  "fstpl " VELMYR_ORBIT_PART(lane, to_im) "\n\t"    /* low */                       \
  "orb %[mark], %[any]\n\t"                                                         \
  "orb %[unordered], %[any]\n\t"
#define VELMYR_NATIVE_FOUR_ORBITS(from_re, from_im, to_re, to_im)                     \
  VELMYR_NATIVE_ORBIT_ROUND(0, from_re, from_im, to_re, to_im)                      \
  VELMYR_NATIVE_ORBIT_ROUND(1, from_re, from_im, to_re, to_im)                      \
  VELMYR_NATIVE_ORBIT_ROUND(2, from_re, from_im, to_re, to_im)                      \
  VELMYR_NATIVE_ORBIT_ROUND(3, from_re, from_im, to_re, to_im)
// clang-format on

// The rounds alternate between the two buffers, 1: from buffer 0, 2: from buffer 1; after each,
// the last round or a marked orbit ends them (9).
// clang-format off
inline int NativeArithmetic::make_rounds(Orbits& orbits, int from, int rounds, bool& marked) {
  static_assert(kOrbitsInFlight == 4 && sizeof(Orbits) == 192 && offsetof(Orbits, c_re) == 128 &&
                    offsetof(Orbits, c_im) == 160,
                "the rounds below are written out for four orbits at these places");
  std::uint8_t any = 0;
  std::uint8_t mark = 0;
  std::uint8_t unordered = 0;
  int left = rounds;
  __asm__("fldt %[low]\n\t"
          "testl %[from], %[from]\n\t"
          "jnz 2f\n"
          "1:\n\t"
          VELMYR_NATIVE_FOUR_ORBITS(0, 32, 64, 96)
          "decl %[left]\n\t"
          "jz 9f\n\t"
          "testb %[any], %[any]\n\t"
          "jnz 9f\n"
          "2:\n\t"
          VELMYR_NATIVE_FOUR_ORBITS(64, 96, 0, 32)
          "decl %[left]\n\t"
          "jz 9f\n\t"
          "testb %[any], %[any]\n\t"
          "jz 1b\n"
          "9:\n\t"
          "fstp %%st(0)"
          : "+m"(orbits), [any] "+q"(any), [mark] "=&q"(mark), [unordered] "=&q"(unordered),
            [left] "+r"(left)
          : [orbits] "r"(&orbits), [low] "m"(kWindowLow), [from] "r"(from)
          : "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
  marked = any != 0;
  return rounds - left;
}
// clang-format on
#undef VELMYR_NATIVE_FOUR_ORBITS
#undef VELMYR_NATIVE_ORBIT_ROUND
#undef VELMYR_ORBIT_PART

// Puts the processor's settings for the native backend in force: 64-bit significand, rounding to
// nearest, every exception masked. Called at start and after every run-time error.
void load_native_settings();
// True when the processor's control word and rounding mode read back as load_native_settings set them.
bool native_settings_in_force();
// The processor's results of kNativeProbe's operations, computed at run time under the settings in
// force (the operands pass through volatile, so that no compiler folds them at its own precision).
ProbeResults run_native_probe();

#endif

}  // namespace velmyr::numeric
