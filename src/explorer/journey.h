#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "explorer/view_state.h"

namespace velmyr::explorer {

// One command of a journey: a key of the command table ("+ - . , 4 5 6 8") or a press of the pointer
// on picture pixel (column, row).
struct JourneyCommand {
  enum class Kind : std::uint8_t { key, press };
  Kind kind = Kind::key;
  char key = 0;
  std::int16_t column = 0;  // 0..199, for a press
  std::int16_t row = 0;     // 0..199, for a press
  friend bool operator==(const JourneyCommand&, const JourneyCommand&) = default;
};

// A session as the commands it carried out, in order, from the place it started at.
struct Journey {
  ViewState start;
  std::vector<JourneyCommand> commands;
};

inline constexpr std::string_view kJourneyFirstLine = "velmyr-journey 1";
// The keys a journey holds, as themselves.
inline constexpr std::string_view kJourneyKeys = "+-.,4568";
// A longer journey is refused: at one command a line it stays a file of some megabytes.
inline constexpr std::size_t kJourneyMostCommands = 1'000'000;

}  // namespace velmyr::explorer
