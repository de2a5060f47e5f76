#pragma once

#include <cstdint>

#include "numeric/native_arithmetic.h"
#include "numeric/working_format.h"

namespace velmyr::numeric {

enum class Backend { native, software };

// The one record of the arithmetic module: which backend evaluates expressions for this run.
struct ArithmeticState {
  Backend backend = Backend::native;
};

ArithmeticState& arithmetic_state();

// Chooses the backend at start: software when asked for (NO87 set and non-empty) or when the host has
// no usable 64-bit-significand type, native otherwise.
void start_real_arithmetic(bool software_requested);

// Calls f with the backend of this run as a type (NativeArithmetic or SoftArithmetic), so that hot
// loops are compiled once per backend and pick one per call, not per operation.
template <class F>
decltype(auto) with_arithmetic(F&& f) {
#if VELMYR_HAVE_NATIVE_EXTENDED
  return f(NativeArithmetic{});
#else
  return f(NativeArithmetic{});
#endif
}

// Operations on working values for code off the hot paths; each dispatches to the run's backend.
Working load(double d);
double store(Working w);
Working add(Working a, Working b);
Working sub(Working a, Working b);
Working mul(Working a, Working b);
Working div(Working a, Working b);
Working to_real(std::int32_t n);
std::int16_t round_to_int16(Working w);
std::int32_t round_to_int32(Working w);
Working truncate_real(Working w);
Working floor_real(Working w);
Ordering compare_reals(Working a, Working b);
Working raise_to_power(Working x, Working y);

}  // namespace velmyr::numeric
