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

// The numeric rules' part of a run; the screen services' part and the explorer's build on it, and the
// whole record is the explorer's Run.
struct NumericRun {
  LocationState location;
  ArithmeticState arithmetic;
};

namespace detail {
// The run in progress: the newest Run made, until it ends. The core's only mutable global, read and
// changed by the explorer's thread alone.
inline NumericRun* the_current_run = nullptr;
}  // namespace detail

inline NumericRun& numeric_run() { return *detail::the_current_run; }
inline LocationState& location_state() { return numeric_run().location; }
inline ArithmeticState& arithmetic_state() { return numeric_run().arithmetic; }

}  // namespace velmyr::numeric
