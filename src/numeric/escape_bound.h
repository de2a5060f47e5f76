#pragma once

#include "numeric/working_format.h"

namespace velmyr::numeric {

// The escape test asks whether S = round64(P(x) + P(y)) >= 4, where P(v) = raise_to_power(v, 2.0)
// and x, y are binary64. Both backends first form S' = round64(round64(x x) + round64(y y)) and
// decide at once when |S' - 4| > B = 2^-58; only inside that window do they evaluate the power rule.
//
// Why B suffices (u = 2^-64; every working rounding is within u relative):
// 1. P(v) against v^2. With T = 2 log2|v|: t = round(T) (kernel, ~2^-120 before its one rounding),
//    so |t - T| <= u |T| (1 + 2^-50); n = nearest(t) and f = t - n are exact; P(v) = r 2^n with
//    r = (1 + round(2^|f| - 1)) or its rounded reciprocal. Since v^2 = 2^n 2^(f - (t - T)):
//      P(v) / v^2 = (r / 2^f) 2^(t - T),
//    where r / 2^f is within (1 + 0.293 u)(1 + u)(1 + 0.708 u) of 1 (the kernel's rounding weighs
//    (2^|f| - 1) / 2^|f| <= 0.293, 1 + ... rounds in [1, 2), the quotient lies in [0.707, 1]) and
//    2^(t - T) within ln 2 |t - T| <= 0.6932 u |T|. Hence
//      |P(v) - v^2| <= u v^2 (2.002 + 1.387 |log2|v||),
//    and with |round64(v v) - v^2| <= u v^2:  |P(v) - round64(v v)| <= u h(v),
//    h(v) = v^2 (3.002 + 1.387 |log2|v||). (For binary64 v, |log2|v|| <= 1075: at most 2^-53 v^2.)
// 2. If S' >= 8, the sum of squares is >= 8 (1 - u) and each P is within 2^-53 of its square:
//    S >= 4. So let S' < 8; then x^2 + y^2 < 8.0001 and h(x) + h(y) <= h(sqrt(8.0001)) + 3.4 < 45
//    (h grows with v^2 above 1 and stays below 3.4 for v^2 <= 1).
// 3. S' > 4 + B: x x + y y (rounded products) >= S' - 2^-62, so P(x) + P(y) > 4 + (64 - 4 - 45) u
//    > 4, and S >= 4.
//    S' < 4 - B: x x + y y <= S' + 2^-63, so P(x) + P(y) < 4 - (64 - 2 - 45) u < 4 - 2^-63, the
//    midpoint below 4, and S < 4.
// So the decision outside the window is that of the power rule, for every pair of finite binary64
// values. A NaN or infinity never satisfies the window tests' finite conditions and takes the
// power rule, which reports its fault.
inline constexpr int kEscapeWindowExponent = -58;
// 4 - 2^-58 and 4 + 2^-58 in the working format.
inline constexpr Working kEscapeWindowLow{0xFFFFFFFFFFFFFFF0u, 16384};
inline constexpr Working kEscapeWindowHigh{0x8000000000000008u, 16385};

// What the escape test says about a stored orbit point that may be infinite after a store that left
// binary64's range (a fault of that store, to be raised by whoever takes the point as final).
enum class EscapeOutcome { going_on, escaped, beyond_range };

// The escape test with backend B: z_re^2.0 + z_im^2.0 by the power rule, unrounded, not less than
// 4.0. B's product sum decides outside the window; its power rule decides inside it and for a point
// beyond binary64's range (and reports the fault of a NaN or an infinity).
template <class B>
[[gnu::always_inline]] inline bool escaped_with(double z_re, double z_im) {
  const EscapeOutcome outcome = B::escape_outcome(z_re, z_im);
  if (outcome == EscapeOutcome::beyond_range) return B::escaped_by_power_rule(z_re, z_im);
  return outcome == EscapeOutcome::escaped;
}

}  // namespace velmyr::numeric
