#pragma once

#include <cstdint>

#include "numeric/native_arithmetic.h"
#include "numeric/native_probe.h"
#include "numeric/numeric_context.h"
#include "numeric/soft_arithmetic.h"
#include "numeric/working_format.h"

namespace velmyr::numeric {

// Loads the arithmetic settings and chooses the backend at start: software when asked for (NO87 set
// and non-empty), when the host has no double-extended type or when its processor does not compute
// with one as asked (choose_backend); native otherwise.
void start_real_arithmetic(bool software_requested);
// The choice itself, for a host with a double-extended type: native only when software is not
// requested, the processor's settings read back as loaded and its probe results are the expected ones.
Backend choose_backend(bool software_requested, bool settings_in_force, const ProbeResults& probe);
// Loads the processor settings the native backend needs (at start and after a run-time error).
void load_arithmetic_settings();

// Calls f with the backend `backend` as a type (NativeArithmetic or SoftArithmetic), so that hot
// loops are compiled once per backend and pick one per call, not per operation. Both calls of f must
// return the same type.
template <class F>
decltype(auto) with_backend(Backend backend, F&& f) {
#if VELMYR_HAVE_NATIVE_EXTENDED
  if (backend == Backend::native) return f(NativeArithmetic{});
#else
  (void)backend;
#endif
  return f(SoftArithmetic{});
}

// with_backend for the backend of this run.
template <class F>
decltype(auto) with_arithmetic(F&& f) {
  return with_backend(arithmetic_state().backend, static_cast<F&&>(f));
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
// z_re^2.0 + z_im^2.0 >= 4.0, by the power rule.
bool escaped(double z_re, double z_im);

// One operation of two stored values, in the working format, its result stored again as binary64:
// what an assignment such as step = step / 2 keeps.
inline double stored_sum(double a, double b) { return store(add(load(a), load(b))); }
inline double stored_difference(double a, double b) { return store(sub(load(a), load(b))); }
inline double stored_product(double a, double b) { return store(mul(load(a), load(b))); }
inline double stored_quotient(double a, double b) { return store(div(load(a), load(b))); }

// The counted loop over a real counter with backend B: the bound is evaluated once, by the caller;
// the counter starts at 0.0, the body runs while counter <= bound and gets the counter, and the
// counter advances by 1.0, stored as binary64, after each pass.
template <class B, class Body>
void counted_real_loop(typename B::Value bound, Body&& body) {
  for (double i = 0.0; B::compare_reals(B::load(i), bound) != Ordering::greater;
       i = B::store(B::add(B::load(i), B::load(1.0)))) {
    body(i);
  }
}

// The same loop with the run's backend.
template <class Body>
void counted_real_loop(Working bound, Body&& body) {
  with_arithmetic([&](auto b) {
    using B = decltype(b);
    counted_real_loop<B>(B::to_value(bound), body);
  });
}

}  // namespace velmyr::numeric
