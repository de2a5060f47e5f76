#include "numeric/native_arithmetic.h"

#include <cfenv>

namespace velmyr::numeric {

#if VELMYR_HAVE_NATIVE_EXTENDED

NativeArithmetic::Value NativeArithmetic::raise_to_power(Value x, Value y) {
  if (y == 2.0L) return mul(x, x);
  return checked(::powl(x, y));
}

bool native_arithmetic_usable() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  const bool extended_precision = ((control >> 8) & 3) == 3;
  const bool nearest = ((control >> 10) & 3) == 0 && std::fegetround() == FE_TONEAREST;
  return extended_precision && nearest;
}

#endif

}  // namespace velmyr::numeric
