#pragma once

#include <algorithm>
#include <cstdint>

#include "explorer/pixel_rule.h"

namespace velmyr::explorer {

// escape_counts_of_run for a backend whose B::make_rounds makes whole rounds of its orbits at
// once: the same counts, bit for bit. A round tests each orbit's point z_k (k updates made) and
// makes z_(k+1) in the other buffer. Rounds go on without a look at any one orbit until
// make_rounds says that one may have ended or the orbit furthest on reaches the limit; then
// every orbit's end is decided as escape_counts_of_run decides it: by escape_outcome of its last
// tested point, and by its count of updates against the limit.
template <class B, class Cancelled>
bool escape_counts_in_rounds(const ViewState& v, PixelRun run, std::uint8_t* counts, Cancelled&& cancelled) {
  constexpr int kLanes = B::kOrbitsInFlight;
  alignas(64) typename B::Orbits orbits{};
  int current = 0;     // the buffer with each orbit's latest point
  int k[kLanes] = {};  // the updates that made it
  int pixel[kLanes];   // -1: idle, its orbit (of 0) runs on unread
  const int stop = v.limit + 1;
  int next = 0;
  int busy = 0;
  // Puts the next pixel whose point fits binary64 on lane j (its point z_0 = c in the current
  // buffer), or leaves the lane idle.
  auto take_next_pixel = [&](int j) {
    double& z_re = orbits.z[current][0][j];
    double& z_im = orbits.z[current][1][j];
    k[j] = 0;
    while (next < run.count) {
      const int i = next++;
      const PointValues<B> point = point_of_pixel<B>(run.c + i * run.dc, run.r + i * run.dr, v);
      if (!B::store_if_finite(point.im, orbits.c_im[j]) || !B::store_if_finite(point.re, orbits.c_re[j])) {
        counts[i] = kFaultingPixel;
        continue;
      }
      z_re = orbits.c_re[j];
      z_im = orbits.c_im[j];
      pixel[j] = i;
      ++busy;
      return;
    }
    z_re = z_im = orbits.c_re[j] = orbits.c_im[j] = 0.0;
    pixel[j] = -1;
  };
  for (int j = 0; j < kLanes; ++j) take_next_pixel(j);
  while (busy != 0) {
    // Every lane's count is below the limit here, so at least one round is left to every orbit.
    const int rounds = stop - *std::max_element(k, k + kLanes);
    bool marked = false;
    const int done = B::make_rounds(orbits, current, rounds, marked);
    current ^= done & 1;
    const int tested = current ^ 1;
    for (int j = 0; j < kLanes; ++j) {
      // The last round tested z_(k + done - 1); a point z_0 = c is never tested. An orbit whose
      // test did not look further goes on, as the test of every earlier round said.
      const int tested_updates = k[j] + done - 1;
      k[j] += done;
      numeric::EscapeOutcome outcome = marked && tested_updates > 0
                                           ? B::escape_outcome(orbits.z[tested][0][j], orbits.z[tested][1][j])
                                           : numeric::EscapeOutcome::going_on;
      const bool ended = outcome != numeric::EscapeOutcome::going_on;
      if (!ended && k[j] != stop) continue;
      // At the limit the count is the limit's, escaped or not, unless the last update's store left
      // binary64's range. An overflowing store left an infinity, which the escape test reports as
      // beyond_range.
      if (!ended) outcome = B::escape_outcome(orbits.z[current][0][j], orbits.z[current][1][j]);
      if (pixel[j] < 0) {
        take_next_pixel(j);
        continue;
      }
      counts[pixel[j]] = outcome == numeric::EscapeOutcome::beyond_range
                             ? kFaultingPixel
                             : static_cast<std::uint8_t>(ended ? tested_updates : stop);
      --busy;
      if (cancelled()) return false;
      take_next_pixel(j);
    }
  }
  return true;
}

}  // namespace velmyr::explorer
