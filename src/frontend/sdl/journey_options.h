#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "explorer/journey.h"
#include "explorer/run.h"
#include "frontend/sdl/journey_file.h"

namespace velmyr::frontend {

// What the command line asks of journeys: one to play (in the window, or into an animated GIF),
// and a file to record the run's journey in.
struct JourneyRequest {
  std::optional<explorer::Journey> replay;
  std::string record_path;  // empty: no recording
  std::string gif_path;     // empty: the journey plays in the window
  std::optional<std::uint32_t> delay_ms;
};

inline constexpr std::uint32_t kDefaultJourneyDelayMs = 250;
inline constexpr std::uint32_t kMostJourneyDelayMs = 60000;

// Takes the journey option at arguments[i], with its value (i moves past it): false when the word is
// none of them. `refusal` is set, without the program's name, when the option is wrong.
bool take_journey_option(const std::vector<std::string>& arguments, std::size_t& i, JourneyRequest& request,
                         std::string& refusal);

// Why the options given do not go together, or empty.
std::string journey_request_refusal(const JourneyRequest& request, bool place_given);

// Sets up the window's run for the request: the journey it plays, and the file it records in (opened
// here). Empty, or the line that says why the file cannot be written.
std::string start_journeys(explorer::Run& run, const JourneyRequest& request, JourneyRecordFile& record_file);

}  // namespace velmyr::frontend
