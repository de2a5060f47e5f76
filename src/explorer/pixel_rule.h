#pragma once

#include <cstdint>
#include <type_traits>

#include "explorer/view_state.h"
#include "numeric/escape_bound.h"
#include "numeric/fma_lanes.h"
#include "numeric/soft_arithmetic.h"

namespace velmyr::explorer {

// The pixel rule, written once for every backend B: the orbit z <- z^2 + c of a pixel's point c,
// starting at z = c, with the escape test after each update; the count is the number of updates, at
// most limit + 1.
//
// Why the update's operations need no check of their own: every operand is a stored binary64 value
// (the view's centre and step, c, and the orbit's last point, all finite because every store that
// made them was checked), a small integer, 2.0, or a product or sum of two or three of those. Such
// results are finite and below 2^2051 in magnitude, far inside the working format's range (2^16384),
// so none is a NaN and none overflows. Only the stores can leave binary64's range; they are checked
// (plainly, or folded into the escape test) before the orbit goes on.

// The working values of a pixel's point before they are stored.
template <class B>
struct PointValues {
  typename B::Value re, im;
};

// The pixel's point c: c_im = (r - 100) step + centre_im and c_re likewise, unstored. The
// offsets are at most 100 in magnitude (25,600 on a poster) and the view holds stored binary64
// values (see above).
template <class B>
[[gnu::always_inline]] inline PointValues<B> point_of_pixel(int c, int r, const ViewState& v) {
  const auto step = B::load(v.step);
  return {B::add_in_range(B::mul_in_range(B::to_real(c - 100), step), B::load(v.centre_re)),
          B::add_in_range(B::mul_in_range(B::to_real(r - 100), step), B::load(v.centre_im))};
}

// One stored point of an orbit. It may be infinite only after a store that left binary64's range.
struct OrbitPoint {
  double re = 0.0, im = 0.0;
};

// The orbit's update z <- z^2 + c, unstored: z_re z_re - z_im z_im + c_re, and z_re z_im 2.0 + c_im (t is the
// old z_re). z is finite here: an orbit stops at the first point that is not.
template <class B>
[[gnu::always_inline]] inline PointValues<B> orbit_update(OrbitPoint z, double c_re, double c_im) {
  const auto re = B::load(z.re);
  const auto im = B::load(z.im);
  return {B::add_in_range(B::sub_in_range(B::mul_in_range(re, re), B::mul_in_range(im, im)), B::load(c_re)),
          B::add_in_range(B::mul_in_range(B::mul_in_range(re, im), B::load(2.0)), B::load(c_im))};
}

// The escape count of picture pixel (c, r) for the view v, 1..limit + 1, on the calling thread with
// its faults: a store that leaves binary64's range raises "Overflow" where it stands, c_im before
// c_re, and each update's z_re before its z_im.
template <class B>
inline int escape_count_with(int c, int r, const ViewState& v) {
  const PointValues<B> point = point_of_pixel<B>(c, r, v);
  const double c_im = B::store(point.im);
  const double c_re = B::store(point.re);
  const int stop = v.limit + 1;
  OrbitPoint z{c_re, c_im};
  for (int k = 1;; ++k) {
    const PointValues<B> next = orbit_update<B>(z, c_re, c_im);
    z.re = B::store(next.re);
    z.im = B::store(next.im);
    // Both stores were checked, so the outcome is going_on or escaped.
    if (B::escape_outcome(z.re, z.im) == numeric::EscapeOutcome::escaped || k == stop) return k;
  }
}

// The count recorded for a pixel whose computation would fault: its caller takes that pixel again
// with escape_count_with, which raises the fault in order. Real counts are 1..255.
inline constexpr std::uint8_t kFaultingPixel = 0;

// A run of pixels: pixel i of the run is (c + i dc, r + i dr), for 0 <= i < count.
struct PixelRun {
  int c = 0, r = 0, dc = 1, dr = 0, count = 0;
};

// A backend that makes whole rounds of its orbits at once (NativeArithmetic::make_rounds).
template <class B>
concept MakesRoundsOfOrbits = requires {
  typename B::Orbits;
}
&&requires(typename B::Orbits& orbits, bool& marked) { B::make_rounds(orbits, 0, 1, marked); };

template <class B, class Cancelled>
bool escape_counts_in_rounds(const ViewState& v, PixelRun run, std::uint8_t* counts, Cancelled&& cancelled);
template <class Cancelled>
bool escape_counts_on_lanes(const ViewState& v, PixelRun run, std::uint8_t* counts, Cancelled&& cancelled,
                            numeric::fma_lanes::AdvanceBlock advance);

// The escape counts of the pixels of run into counts[0 .. run.count), each exactly what
// escape_count_with gives, or kFaultingPixel where that would fault. Never faults, and touches
// nothing but its arguments, so any thread may call it. B::kOrbitsInFlight orbits advance side by
// side; each finished orbit's place takes the next pixel. cancelled() is asked after each pixel; when
// it says true the work is dropped and the result is false. The software backend's counts come from
// the fused multiply-add lanes of form `lanes` where it has them (the same counts, faster); a backend
// that makes a round of its orbits at once takes them in rounds.
template <class B, class Cancelled>
[[gnu::noinline]] bool escape_counts_of_run(const ViewState& v, PixelRun run, std::uint8_t* counts,
                                            Cancelled&& cancelled, numeric::fma_lanes::LaneKind lanes) {
  if constexpr (MakesRoundsOfOrbits<B>) {
    return escape_counts_in_rounds<B>(v, run, counts, cancelled);
  }
  if constexpr (std::is_same_v<B, numeric::SoftArithmetic>) {
    if (const numeric::fma_lanes::AdvanceBlock advance = numeric::fma_lanes::advance_of(lanes))
      return escape_counts_on_lanes(v, run, counts, cancelled, advance);
  }
  constexpr int kLanes = B::kOrbitsInFlight;
  // The lanes, a field per array, so that each lane's values stay apart and the rounds unroll.
  double z_re[kLanes] = {}, z_im[kLanes] = {}, c_re[kLanes] = {}, c_im[kLanes] = {};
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
    // One round: an update of every lane. The lanes' chains of operations are independent, so they
    // overlap; the round has one branch for all of its ends.
    bool ended[kLanes];
    numeric::EscapeOutcome outcome[kLanes];
    bool any_ended = false;
#pragma GCC unroll 8
    for (int j = 0; j < kLanes; ++j) {
      const PointValues<B> update = orbit_update<B>(OrbitPoint{z_re[j], z_im[j]}, c_re[j], c_im[j]);
      // An overflowing store leaves an infinity that the escape test reports as beyond_range, before
      // the orbit goes on: the store's own check is folded into the test.
      z_re[j] = B::round_to_binary64(update.re);
      z_im[j] = B::round_to_binary64(update.im);
      ++k[j];
      outcome[j] = B::escape_outcome(z_re[j], z_im[j]);
      ended[j] = outcome[j] != numeric::EscapeOutcome::going_on || k[j] == stop;
      any_ended |= ended[j];
    }
    if (!any_ended) [[likely]]
      continue;
    for (int j = 0; j < kLanes; ++j) {
      if (!ended[j]) continue;
      if (pixel[j] < 0) {
        take_next_pixel(j);
        continue;
      }
      counts[pixel[j]] = outcome[j] == numeric::EscapeOutcome::beyond_range ? kFaultingPixel
                                                                            : static_cast<std::uint8_t>(k[j]);
      --busy;
      if (cancelled()) return false;
      take_next_pixel(j);
    }
  }
  return true;
}

}  // namespace velmyr::explorer

#include "explorer/pixel_rule_lanes.h"
#include "explorer/pixel_rule_rounds.h"
