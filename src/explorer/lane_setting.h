#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "numeric/fma_lanes.h"
#include "numeric/numeric_context.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

inline constexpr const char* kLanesVariable = "VELMYR_LANES";

// What the VELMYR_LANES setting asks for: the form of the software arithmetic's orbit lanes, and the
// one-line reason when the text was refused (then `lanes` is the default).
struct LaneSetting {
  numeric::fma_lanes::LaneKind lanes = numeric::fma_lanes::LaneKind::integer;
  std::optional<std::string> refusal;
};

// The setting for the variable's text (nothing when it is unset): "off" makes every orbit update
// with the integer arithmetic, for comparing the two; anything else is refused and default_lanes is
// used.
LaneSetting parse_lane_setting(std::optional<std::string_view> text, numeric::fma_lanes::LaneKind default_lanes);

// Reads VELMYR_LANES from the environment, reports a refusal on standard error, and sets the run's
// arithmetic record's lanes: the setting's, or the processor's best. Called once, at start.
void apply_lane_setting(screen::Console& console, numeric::ArithmeticState& arithmetic);

}  // namespace velmyr::explorer
