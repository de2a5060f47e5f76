#pragma once

#include <algorithm>
#include <cstdint>

#include "explorer/pixel_rule.h"

namespace velmyr::explorer {

// escape_counts_of_run for a backend whose B::update_orbits makes a whole round of its orbits at
// once: the same counts, bit for bit. Rounds go on without a look at any one orbit until
// update_orbits says that one may have ended or the orbit furthest on reaches the limit; then
// every orbit's end is decided as escape_counts_of_run decides it.
template <class B, class Cancelled>
bool escape_counts_in_rounds(const ViewState& v, PixelRun run, std::uint8_t* counts, Cancelled&& cancelled) {
  constexpr int kLanes = B::kOrbitsInFlight;
  alignas(64) typename B::Orbits orbits{};
  double(&z_re)[kLanes] = orbits.z_re;
  double(&z_im)[kLanes] = orbits.z_im;
  double(&c_re)[kLanes] = orbits.c_re;
  double(&c_im)[kLanes] = orbits.c_im;
  int k[kLanes] = {};
  int pixel[kLanes];  // -1: idle, its orbit (of 0) runs on unread
  const int stop = v.limit + 1;
  int next = 0;
  int busy = 0;
  // Puts the next pixel whose point fits binary64 on lane j, or leaves the lane idle.
  auto take_next_pixel = [&](int j) {
    k[j] = 0;
    while (next < run.count) {
      const int i = next++;
      const PointValues<B> point = point_of_pixel<B>(run.c + i * run.dc, run.r + i * run.dr, v);
      if (!B::store_if_finite(point.im, c_im[j]) || !B::store_if_finite(point.re, c_re[j])) {
        counts[i] = kFaultingPixel;
        continue;
      }
      z_re[j] = c_re[j];
      z_im[j] = c_im[j];
      pixel[j] = i;
      ++busy;
      return;
    }
    z_re[j] = z_im[j] = c_re[j] = c_im[j] = 0.0;
    pixel[j] = -1;
  };
  for (int j = 0; j < kLanes; ++j) take_next_pixel(j);
  while (busy != 0) {
    // Every lane's count is below the limit here, so at least one round is left to every orbit.
    const int rounds = stop - *std::max_element(k, k + kLanes);
    int done = 0;
    while (done < rounds) {
      ++done;
      if (B::update_orbits(orbits)) break;
    }
    for (int j = 0; j < kLanes; ++j) {
      k[j] += done;
      // An overflowing store left an infinity, which the escape test reports as beyond_range.
      const numeric::EscapeOutcome outcome = B::escape_outcome(z_re[j], z_im[j]);
      if (outcome == numeric::EscapeOutcome::going_on && k[j] != stop) continue;
      if (pixel[j] < 0) {
        take_next_pixel(j);
        continue;
      }
      counts[pixel[j]] =
          outcome == numeric::EscapeOutcome::beyond_range ? kFaultingPixel : static_cast<std::uint8_t>(k[j]);
      --busy;
      if (cancelled()) return false;
      take_next_pixel(j);
    }
  }
  return true;
}

}  // namespace velmyr::explorer
