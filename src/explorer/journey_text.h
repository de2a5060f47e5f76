#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "explorer/journey.h"

namespace velmyr::explorer {

// A journey's text:
//   velmyr-journey 1
//   velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15
//   +
//   centre 37 150
// the first line, the starting place's text, then one command a line: a key as itself, a press as
// "centre C R" (picture column and row). Every line ends in a line end; the writer's lines each
// carry their own, so a journey written a line at a time is whole after every line.
std::string journey_head(const ViewState& start);
std::string journey_line(const JourneyCommand& command);
std::string journey_text(const Journey& journey);

// The journey in a text, or the first line that is wrong (counted from 1) and why.
struct JourneyReading {
  std::optional<Journey> journey;
  std::size_t line = 0;  // the refused line, when journey is empty
  std::string refusal;   // one line, without its line end
};
JourneyReading read_journey(std::string_view text);

// The refusal as one line: "line N: REASON".
std::string journey_refusal_line(const JourneyReading& reading);

}  // namespace velmyr::explorer
