/*
 * Turns raised fault flags into a run-time error and instantiates the shared power and escape-test
 * templates for the software backend.
 */
#include "numeric/soft_arithmetic.h"

#include "numeric/error_reports.h"
#include "numeric/raise_to_power.h"

namespace velmyr::numeric {

void raise_arithmetic_fault(FaultFlags flags) {
  // Division by zero takes precedence when both flags are set.
  raise_error(flags.has(FaultFlags::kDivideByZero) ? kDivisionByZero : kOverflow);
}

Working SoftArithmetic::raise_to_power(Working x, Working y) {
  return raise_to_power_with<SoftArithmetic>(x, y);
}

bool SoftArithmetic::escaped_by_power_rule(double z_re, double z_im) {
  return escaped_by_power_rule_with<SoftArithmetic>(z_re, z_im);
}

}  // namespace velmyr::numeric
