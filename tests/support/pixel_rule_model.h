#pragma once

#include "explorer/view_state.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::testing {

// The pixel rule spelled out with the arithmetic's general operations on the run's backend, the
// squares by the power rule: the slow, obviously faithful model of every test that checks pixels.
// Faults end the run as the rule says.
inline int model_escape_count(int c, int r, const explorer::ViewState& v) {
  namespace n = numeric;
  const n::Working step = n::load(v.step);
  const double c_im = n::store(n::add(n::mul(n::to_real(r - 100), step), n::load(v.centre_im)));
  const double c_re = n::store(n::add(n::mul(n::to_real(c - 100), step), n::load(v.centre_re)));
  double z_re = c_re, z_im = c_im;
  for (int k = 1;; ++k) {
    const double t = z_re;
    const n::Working re = n::load(z_re), im = n::load(z_im);
    z_re = n::store(n::add(n::sub(n::mul(re, re), n::mul(im, im)), n::load(c_re)));
    z_im = n::store(n::add(n::mul(n::mul(n::load(t), im), n::load(2.0)), n::load(c_im)));
    const n::Working s = n::add(n::raise_to_power(n::load(z_re), n::load(2.0)),
                                n::raise_to_power(n::load(z_im), n::load(2.0)));
    if (n::compare_reals(s, n::load(4.0)) != n::Ordering::less || k == v.limit + 1) return k;
  }
}

}  // namespace velmyr::testing
