#pragma once

#include <cstdint>

namespace velmyr::numeric::fma_lanes {

// The orbit update of the working format computed on binary64 fused multiply-adds, bit for bit the
// integer arithmetic's (fma_lanes_kernel.h says why), for the lanes of a block side by side.

inline constexpr int kBlockLanes = 16;

// A block of orbits, a field per array: the stored orbit point, the pixel's point, and the updates
// made so far (a whole number, kept as binary64 for the vector lanes).
struct Block {
  alignas(64) double z_re[kBlockLanes];
  alignas(64) double z_im[kBlockLanes];
  alignas(64) double c_re[kBlockLanes];
  alignas(64) double c_im[kBlockLanes];
  alignas(64) double k[kBlockLanes];
};

// Why advance stopped, as masks of lanes (bit j for lane j). `ended` lanes made their last update:
// it escaped or reached the stop count. `fallback` lanes could not make their next update here:
// they hold their old values, for the integer arithmetic to update them and test their escape.
// `escaped` is the part of `ended` whose last update escaped.
struct Stops {
  std::uint32_t ended = 0;
  std::uint32_t fallback = 0;
  std::uint32_t escaped = 0;
};

// Updates every lane of the block round by round, each round one update and its escape test for
// every lane, until a round in which an active lane ended or fell back. Active lanes come in with
// k < stop. Inactive lanes compute what they hold and are never reported.
using AdvanceBlock = Stops (*)(Block& block, int stop, std::uint32_t active);

// Which form computes the lanes: none (the integer arithmetic), plain binary64 with std::fma, AVX2
// with FMA, or AArch64's NEON; or, with products made exact by splitting instead of fused
// multiply-adds, plain binary64, SSE2, AVX or WebAssembly SIMD128.
enum class LaneKind : std::uint8_t { integer, scalar, avx2, neon, split, sse2, avx, simd128 };

// The form's advance, or nullptr where it is not built or the processor lacks it.
AdvanceBlock advance_of(LaneKind kind);
// The fastest form this processor has: AVX2 with FMA where built and present, NEON on AArch64; the
// scalar form where binary64 fused multiply-adds are instructions (and it beats the integer
// arithmetic); otherwise AVX or SSE2 on x86, SIMD128 in a WebAssembly program built with it, the
// plain split form in one built without it; otherwise integer.
LaneKind best_lane_kind();
// The fastest form with split products this processor has, or integer.
LaneKind best_split_lane_kind();

const char* name_of(LaneKind kind);

}  // namespace velmyr::numeric::fma_lanes
