#include "numeric/real_arithmetic.h"

namespace velmyr::numeric {

ArithmeticState& arithmetic_state() {
  static ArithmeticState state;
  return state;
}

void start_real_arithmetic(bool software_requested) {
  (void)software_requested;
  arithmetic_state().backend = Backend::native;
}

namespace {
using N = NativeArithmetic;
Working w(N::Value v) { return N::to_working(v); }
N::Value v(Working x) { return N::to_value(x); }
}  // namespace

Working load(double d) { return w(N::load(d)); }
double store(Working x) { return N::store(v(x)); }
Working add(Working a, Working b) { return w(N::add(v(a), v(b))); }
Working sub(Working a, Working b) { return w(N::sub(v(a), v(b))); }
Working mul(Working a, Working b) { return w(N::mul(v(a), v(b))); }
Working div(Working a, Working b) { return w(N::div(v(a), v(b))); }
Working to_real(std::int32_t n) { return w(N::to_real(n)); }
std::int16_t round_to_int16(Working x) { return N::round_to_int16(v(x)); }
std::int32_t round_to_int32(Working x) { return N::round_to_int32(v(x)); }
Working truncate_real(Working x) { return w(N::truncate_real(v(x))); }
Working floor_real(Working x) { return w(N::floor_real(v(x))); }
Ordering compare_reals(Working a, Working b) { return N::compare_reals(v(a), v(b)); }
Working raise_to_power(Working x, Working y) { return w(N::raise_to_power(v(x), v(y))); }

}  // namespace velmyr::numeric
