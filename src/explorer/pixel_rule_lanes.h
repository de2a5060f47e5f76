#pragma once

#include <bit>
#include <cstdint>

#include "explorer/pixel_rule.h"
#include "numeric/fma_lanes.h"
#include "numeric/soft_arithmetic.h"

namespace velmyr::explorer {

// escape_counts_of_run for the software backend on the lanes of `advance`: the same counts, bit
// for bit. An update the lanes cannot make exactly, and its escape test, is the integer
// arithmetic's; so is every pixel's point.
template <class Cancelled>
bool escape_counts_on_lanes(const ViewState& v, PixelRun run, std::uint8_t* counts, Cancelled&& cancelled,
                            numeric::fma_lanes::AdvanceBlock advance) {
  using B = numeric::SoftArithmetic;
  using numeric::fma_lanes::kBlockLanes;
  numeric::fma_lanes::Block block{};
  int pixel[kBlockLanes];
  std::uint32_t active = 0;
  const int stop = v.limit + 1;
  int next = 0;
  // Puts the next pixel whose point fits binary64 on lane j, or leaves the lane idle.
  auto take_next_pixel = [&](int j) {
    block.k[j] = 0.0;
    while (next < run.count) {
      const int i = next++;
      const PointValues<B> point = point_of_pixel<B>(run.c + i * run.dc, run.r + i * run.dr, v);
      if (!B::store_if_finite(point.im, block.c_im[j]) || !B::store_if_finite(point.re, block.c_re[j])) {
        counts[i] = kFaultingPixel;
        continue;
      }
      block.z_re[j] = block.c_re[j];
      block.z_im[j] = block.c_im[j];
      pixel[j] = i;
      active |= 1u << j;
      return;
    }
    block.z_re[j] = block.z_im[j] = block.c_re[j] = block.c_im[j] = 0.0;
    active &= ~(1u << j);
  };
  // Lane j's orbit is over with count k, or with a fault.
  auto finish = [&](int j, int k, bool faulting) {
    counts[pixel[j]] = faulting ? kFaultingPixel : static_cast<std::uint8_t>(k);
    take_next_pixel(j);
  };
  for (int j = 0; j < kBlockLanes; ++j) take_next_pixel(j);
  while (active != 0) {
    const numeric::fma_lanes::Stops stops = advance(block, stop, active);
    for (std::uint32_t ended = stops.ended; ended != 0; ended &= ended - 1) {
      finish(std::countr_zero(ended), static_cast<int>(block.k[std::countr_zero(ended)]), false);
      if (cancelled()) return false;
    }
    for (std::uint32_t fallback = stops.fallback; fallback != 0; fallback &= fallback - 1) {
      const int j = std::countr_zero(fallback);
      const PointValues<B> update =
          orbit_update<B>(OrbitPoint{block.z_re[j], block.z_im[j]}, block.c_re[j], block.c_im[j]);
      // An overflowing store leaves an infinity that the escape test reports as beyond_range.
      block.z_re[j] = B::round_to_binary64(update.re);
      block.z_im[j] = B::round_to_binary64(update.im);
      const int k = static_cast<int>(block.k[j]) + 1;
      block.k[j] = k;
      const numeric::EscapeOutcome outcome = B::escape_outcome(block.z_re[j], block.z_im[j]);
      if (outcome == numeric::EscapeOutcome::going_on && k != stop) continue;
      finish(j, k, outcome == numeric::EscapeOutcome::beyond_range);
      if (cancelled()) return false;
    }
  }
  return true;
}

}  // namespace velmyr::explorer
