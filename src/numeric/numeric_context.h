#pragma once

#include <cstdint>

#include "numeric/fma_lanes.h"
#include "numeric/native_extended.h"

namespace velmyr::numeric {

enum class Backend { native, software };

// The arithmetic's record: which backend evaluates expressions for this run, and the form of the
// software backend's orbit lanes, the processor's best as found when the run is made. Render workers
// get a copy with each frame.
struct ArithmeticState {
  Backend backend = VELMYR_HAVE_NATIVE_EXTENDED ? Backend::native : Backend::software;
  fma_lanes::LaneKind lanes = fma_lanes::best_lane_kind();
};

// The error rules' record: where the run is (the procedure running and the call site inside it), so
// that a failure can name its place. Only the explorer's own thread keeps it.
struct LocationState {
  std::uint16_t code_unit = 0;
  std::uint16_t call_site = 0;
};

// The numeric rules' record: where the run's code is and which arithmetic it computes with. The run
// owns it beside the screen machine and the explorer, which hold references to it.
struct NumericContext {
  LocationState location;
  ArithmeticState arithmetic;
};

namespace detail {
// The context the numeric rules work on: the one made current last, until it is released. The core's
// only mutable global, read and changed by the explorer's thread alone; a failure deep in an
// operation reads its code location here, so no operation needs the context passed.
inline NumericContext* the_current_context = nullptr;
}  // namespace detail

// Makes `context` the current one (a run, or a test of the numeric rules, does this first).
inline void make_current(NumericContext& context) { detail::the_current_context = &context; }
// Forgets `context` if it is the current one, before it goes.
inline void release_current(const NumericContext& context) {
  if (detail::the_current_context == &context) detail::the_current_context = nullptr;
}

inline NumericContext& numeric_context() { return *detail::the_current_context; }
inline LocationState& location_state() { return numeric_context().location; }
inline ArithmeticState& arithmetic_state() { return numeric_context().arithmetic; }

}  // namespace velmyr::numeric
