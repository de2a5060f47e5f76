/*
 * Picks the arithmetic backend for the current run at start, then carries out each working-format
 * operation on a backend. Start-up loads the settings, tests them and writes the choice into the
 * current run's arithmetic state, so a run must already exist. The operations take and return
 * backend-neutral values, converting on the way in and out.
 */
#include "numeric/real_arithmetic.h"

namespace velmyr::numeric {

void load_arithmetic_settings() {
#if VELMYR_HAVE_NATIVE_EXTENDED
  load_native_settings();
#endif
}

// Native needs all three conditions; a single differing probe result, such as 1 for 1 + 2^-63,
// selects software.
Backend choose_backend(bool software_requested, bool settings_in_force, const ProbeResults& probe) {
  return !software_requested && settings_in_force && probe_agrees(probe) ? Backend::native
                                                                         : Backend::software;
}

void start_real_arithmetic(bool software_requested) {
  load_arithmetic_settings();
#if VELMYR_HAVE_NATIVE_EXTENDED
  // The settings must already be loaded, because the probe shows how the processor rounds under
  // them. Both arguments are evaluated before the choice, so the probe runs even when software is
  // requested.
  arithmetic_state().backend =
      choose_backend(software_requested, native_settings_in_force(), run_native_probe());
#else
  (void)software_requested;
  arithmetic_state().backend = Backend::software;
#endif
}

// Each facade operation runs its backend's operation on the backend's own value type; working
// results are settled, so that every fault is raised before a result leaves the facade.
#define VELMYR_DISPATCH(expression)        \
  with_arithmetic([&](auto backend_type) { \
    using B = decltype(backend_type);      \
    return expression;                     \
  })

Working load(double d) { return VELMYR_DISPATCH(B::to_working(B::load(d))); }
double store(Working w) { return VELMYR_DISPATCH(B::store(B::to_value(w))); }
Working add(Working a, Working b) {
  return VELMYR_DISPATCH(B::to_working(B::settle(B::add(B::to_value(a), B::to_value(b)))));
}
Working sub(Working a, Working b) {
  return VELMYR_DISPATCH(B::to_working(B::settle(B::sub(B::to_value(a), B::to_value(b)))));
}
Working mul(Working a, Working b) {
  return VELMYR_DISPATCH(B::to_working(B::settle(B::mul(B::to_value(a), B::to_value(b)))));
}
Working div(Working a, Working b) {
  return VELMYR_DISPATCH(B::to_working(B::settle(B::div(B::to_value(a), B::to_value(b)))));
}
// Any 32-bit integer fits the 64-bit significand exactly, so no rounding status can arise to
// settle.
Working to_real(std::int32_t n) { return VELMYR_DISPATCH(B::to_working(B::to_real(n))); }
std::int16_t round_to_int16(Working w) { return VELMYR_DISPATCH(B::round_to_int16(B::to_value(w))); }
std::int32_t round_to_int32(Working w) { return VELMYR_DISPATCH(B::round_to_int32(B::to_value(w))); }
Working truncate_real(Working w) { return VELMYR_DISPATCH(B::to_working(B::truncate_real(B::to_value(w)))); }
Working floor_real(Working w) { return VELMYR_DISPATCH(B::to_working(B::floor_real(B::to_value(w)))); }
Ordering compare_reals(Working a, Working b) {
  return VELMYR_DISPATCH(B::compare_reals(B::to_value(a), B::to_value(b)));
}
Working raise_to_power(Working x, Working y) {
  return VELMYR_DISPATCH(B::to_working(B::raise_to_power(B::to_value(x), B::to_value(y))));
}
// One dispatch covers the whole test, which takes the doubles directly instead of as working
// values.
bool escaped(double z_re, double z_im) { return VELMYR_DISPATCH(escaped_with<B>(z_re, z_im)); }

#undef VELMYR_DISPATCH

}  // namespace velmyr::numeric
