/*
 * Chooses the form of the orbit lanes at start-up: the parser decides from the text alone, and its
 * caller reads the environment, reports a refusal and stores the result.
 */
#include "explorer/lane_setting.h"

#include "numeric/numeric_context.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

LaneSetting parse_lane_setting(std::optional<std::string_view> text, numeric::fma_lanes::LaneKind default_lanes) {
  if (!text) return {default_lanes, std::nullopt};
  // The match is exact: "OFF", or a variable set to empty text, is refused and the default stays.
  if (*text == "off") return {numeric::fma_lanes::LaneKind::integer, std::nullopt};
  return {default_lanes, "velmyr: " + std::string(kLanesVariable) + " must be off; ignored"};
}

void apply_lane_setting(screen::Console& console, numeric::ArithmeticState& arithmetic) {
  screen::Console& b = console;
  const std::optional<std::string> text = b.environment(kLanesVariable);
  const LaneSetting setting = parse_lane_setting(text ? std::optional<std::string_view>(*text) : std::nullopt,
                                                 numeric::fma_lanes::best_lane_kind());
  if (setting.refusal) b.write_diagnostic(*setting.refusal);
  arithmetic.lanes = setting.lanes;
}

}  // namespace velmyr::explorer
