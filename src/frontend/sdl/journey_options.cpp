/*
 * Reads the journey options from the command line, checks that they go together, and sets up a run
 * to record or play a journey. take_journey_option fills the request word by word,
 * journey_request_refusal judges the combination once it is complete, and start_journeys carries
 * the request over into the run. Refusals travel as text, where an empty string means there is
 * none.
 */
#include "frontend/sdl/journey_options.h"

#include <unistd.h>

#include <charconv>

#include "frontend/sdl/journey_file.h"

namespace velmyr::frontend {

namespace {

// A command-line word as it may stand in a one-line message.
std::string shown(const std::string& word) {
  std::string out;
  // The cast matters where char is signed: a UTF-8 byte such as C3h would otherwise be negative,
  // compare below the space and turn into "?".
  for (const char c : word) out += (static_cast<unsigned char>(c) < ' ' || c == 0x7F) ? '?' : c;
  return out;
}

struct Option {
  std::string_view name;
  std::string_view needs;  // what its value is, for the refusal of an option without one
};

// take_journey_option tells these four apart by address, not by name.
constexpr Option kRecord{"--record", "a file to record the journey in"};
constexpr Option kReplay{"--replay", "a journey file, as --record writes it"};
constexpr Option kGif{"--gif", "a file name for the animated GIF"};
constexpr Option kDelay{"--delay", "a number of milliseconds from 0 to 60000"};

// A word of the command line taken as an option: whether it is the option, and its value ("--name
// VALUE" or "--name=VALUE"; empty when none follows).
struct TakenOption {
  bool matched = false;
  std::string value;
};

// Moves `i` on only when the value is a word of its own, leaving it on that value. The next word
// is taken whatever it looks like, even another option.
TakenOption take_option(const Option& option, const std::vector<std::string>& arguments, std::size_t& i) {
  const std::string& word = arguments[i];
  if (word == option.name) return {true, i + 1 == arguments.size() ? std::string() : arguments[++i]};
  // The "=" test keeps a longer word such as "--recorder" from passing as --record.
  if (word.size() > option.name.size() && word.starts_with(option.name) && word[option.name.size()] == '=')
    return {true, word.substr(option.name.size() + 1)};
  return {};
}

std::optional<std::uint32_t> delay_of(const std::string& text) {
  std::uint32_t value = 0;
  // Five characters hold the largest delay, 60000, and cannot overflow 32 bits; "000100" is
  // refused for its length.
  if (text.empty() || text.size() > 5) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" parses as 12 and is caught
  // by the end check.
  if (error != std::errc{} || end != text.data() + text.size() || value > kMostJourneyDelayMs)
    return std::nullopt;
  return value;
}

}  // namespace

// True means the word was one of these options, even if it was refused; false leaves `i` and the
// request untouched for the caller to try the word otherwise.
bool take_journey_option(const std::vector<std::string>& arguments, std::size_t& i, JourneyRequest& request,
                         std::string& refusal) {
  for (const Option* option : {&kRecord, &kReplay, &kGif, &kDelay}) {
    const TakenOption taken = take_option(*option, arguments, i);
    if (!taken.matched) continue;
    const std::string name(option->name);
    if (taken.value.empty()) {
      refusal = name + " needs " + std::string(option->needs);
      return true;
    }
    const std::string& text = taken.value;
    const bool again =
        (option == &kRecord && !request.record_path.empty()) || (option == &kReplay && request.replay) ||
        (option == &kGif && !request.gif_path.empty()) || (option == &kDelay && request.delay_ms);
    if (again) {
      refusal = name + " can be given only once";
    } else if (option == &kRecord) {
      request.record_path = text;
    } else if (option == &kGif) {
      request.gif_path = text;
    } else if (option == &kDelay) {
      request.delay_ms = delay_of(text);
      if (!request.delay_ms)
        refusal = name + ": " + shown(text) + " is not a whole number of milliseconds from 0 to 60000";
    } else {
      // The journey is read while the options are, so a bad file is refused before a run is set
      // up.
      const explorer::JourneyReading reading = read_journey_file(text);
      if (reading.journey) {
        request.replay = reading.journey;
      } else {
        // A line number above 0 points at a place in the journey's text; 0 goes with a refusal of
        // the file itself.
        refusal = shown(text) + ": " +
                  (reading.line > 0 ? explorer::journey_refusal_line(reading) : reading.refusal);
      }
    }
    return true;
  }
  return false;
}

std::string journey_request_refusal(const JourneyRequest& request, bool place_given) {
  // Without a replay, --record alone or no option at all passes.
  if (!request.replay) {
    if (!request.gif_path.empty()) return "--gif needs --replay JOURNEY, the journey to make the GIF of";
    if (request.delay_ms) return "--delay goes with --replay JOURNEY, the journey to play";
    return {};
  }
  if (place_given) return "a journey starts at its own place: --replay takes no other place";
  if (!request.gif_path.empty() && !request.record_path.empty())
    return "--record goes with a run in the window, not with --gif";
  return {};
}

std::string start_journeys(explorer::Run& run, const JourneyRequest& request,
                           JourneyRecordFile& record_file) {
  if (!request.record_path.empty()) {
    std::string why_not;
    if (!record_file.open(request.record_path, why_not)) return shown(request.record_path) + ": " + why_not;
    // The run holds a reference to record_file, which must therefore live as long as the run may
    // record.
    run.explorer.journey.on_record = [&record_file](std::string_view text) { record_file.write(text); };
    run.explorer.journey.on_recording_stopped = [] {
      constexpr std::string_view kLine =
          "velmyr: the recording ends here: a journey cannot hold a jump to another place\n";
      if (::write(STDERR_FILENO, kLine.data(), kLine.size()) < 0) {
        // Standard error is gone: nothing can be said.
      }
    };
  }
  if (request.replay) {
    run.explorer.start_place = request.replay->start;
    run.explorer.journey.playing = request.replay;
    // An explicit --delay 0 counts as given and is kept; only a missing delay takes the default.
    run.explorer.journey.delay_ms = request.delay_ms.value_or(kDefaultJourneyDelayMs);
  }
  return {};
}

}  // namespace velmyr::frontend
