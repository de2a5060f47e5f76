// libFuzzer target: the journey reader on any text. A text it accepts is a journey whose written form
// reads back as the same journey; a text it refuses gets one line of reason and the number of a line
// the text has.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "explorer/journey_text.h"
#include "explorer/place_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace e = velmyr::explorer;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const e::JourneyReading reading = e::read_journey(text);
  if (!reading.journey) {
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (reading.refusal.empty() || reading.refusal.find('\n') != std::string::npos) std::abort();
    if (reading.line < 1 || reading.line > std::max<std::size_t>(lines, 2)) std::abort();
    return 0;
  }
  const e::Journey& journey = *reading.journey;
  for (const e::JourneyCommand& command : journey.commands) {
    const bool good =
        command.kind == e::JourneyCommand::Kind::key
            ? e::kJourneyKeys.find(command.key) != std::string_view::npos
            : command.column >= 0 && command.column < 200 && command.row >= 0 && command.row < 200;
    if (!good) std::abort();
  }
  const e::JourneyReading again = e::read_journey(e::journey_text(journey));
  if (!again.journey || again.journey->commands != journey.commands ||
      e::place_text(again.journey->start) != e::place_text(journey.start))
    std::abort();
  return 0;
}
