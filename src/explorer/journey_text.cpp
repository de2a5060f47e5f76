/*
 * Writes a journey as text and reads it back. Whole texts are built from the same head and line
 * functions that recording uses, so both give the same lines. The reader takes the first line,
 * then the starting place, then the commands, and stops at the first line it refuses, returning
 * that line's number and a reason instead of a partial journey.
 */
#include "explorer/journey_text.h"

#include <charconv>

#include "explorer/place_text.h"
#include "explorer/render_pool.h"

namespace velmyr::explorer {

namespace {

constexpr std::string_view kPressWord = "centre ";
// A refused line is shown up to this many characters, so the refusal stays one short line.
constexpr std::size_t kShownLineLength = 40;

std::string shown(std::string_view line) {
  std::string out;
  // Bytes outside printable ASCII become "?", so a refusal carries no control characters from the
  // text.
  for (const char c : line.substr(0, kShownLineLength)) out += (c >= ' ' && c <= '~') ? c : '?';
  if (line.size() > kShownLineLength) out += "...";
  return out;
}

// A picture coordinate as the writer writes it: 0..199 in plain decimal digits.
std::optional<std::int16_t> coordinate(std::string_view text) {
  // One spelling per number: "0" and "37" pass, "037" does not. Three digits reach 999 at most,
  // which fits the 16-bit result; read_command then holds the value against the picture's size.
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// One of the two is filled: the command, or the reason there is none.
struct CommandReading {
  std::optional<JourneyCommand> command;
  std::string refusal;
};

CommandReading read_command(std::string_view line) {
  if (line.size() == 1 && kJourneyKeys.find(line[0]) != std::string_view::npos)
    return {JourneyCommand{JourneyCommand::Kind::key, line[0], 0, 0}, {}};
  if (line.starts_with(kPressWord)) {
    const std::string_view rest = line.substr(kPressWord.size());
    // Splits at the first blank: "centre 37 150" gives "37" and "150". A second blank would fall
    // into the row's text, which coordinate refuses.
    const std::size_t space = rest.find(' ');
    if (space != std::string_view::npos) {
      const auto column = coordinate(rest.substr(0, space));
      const auto row = coordinate(rest.substr(space + 1));
      if (column && row) {
        // "centre 250 10" is well formed but off the picture, so it gets a reason of its own.
        if (*column >= kPictureColumns || *row >= kPictureRows)
          return {std::nullopt,
                  "\"" + shown(line) + "\" is not on the picture, whose pixels are 0 to 199 each way"};
        return {JourneyCommand{JourneyCommand::Kind::press, 0, *column, *row}, {}};
      }
    }
  }
  return {std::nullopt, "\"" + shown(line) + "\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"};
}

JourneyReading refused(std::size_t line, std::string why) { return {std::nullopt, line, std::move(why)}; }

}  // namespace

std::string journey_head(const ViewState& start) {
  return std::string(kJourneyFirstLine) + "\n" + place_text(start) + "\n";
}

std::string journey_line(const JourneyCommand& command) {
  if (command.kind == JourneyCommand::Kind::key) return std::string(1, command.key) + "\n";
  return std::string(kPressWord) + std::to_string(command.column) + " " + std::to_string(command.row) + "\n";
}

std::string journey_text(const Journey& journey) {
  std::string text = journey_head(journey.start);
  for (const JourneyCommand& command : journey.commands) text += journey_line(command);
  return text;
}

JourneyReading read_journey(std::string_view text) {
  Journey journey;
  std::size_t number = 0;
  std::size_t from = 0;
  // Lines end in "\n" (or "\r\n"); the last line may lack its line end.
  while (from < text.size() || number < 2) {
    ++number;
    const std::size_t end = std::min(text.find('\n', from), text.size());
    // `from` may be one past the size: "velmyr-journey 1" without a line end has 16 characters and
    // leaves it at 17. The minimum keeps substr from throwing, and the line is then empty.
    std::string_view line = text.substr(std::min(from, text.size()), end - std::min(from, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Taken before `from` moves on; it tells a missing second line from a blank one.
    const bool present = from < text.size();
    from = end + 1;
    if (number == 1) {
      if (line == kJourneyFirstLine) continue;
      if (line.starts_with("velmyr-journey "))
        return refused(
            number,
            "\"" + shown(line) +
                "\" is a form of journey that this program does not read (it reads \"velmyr-journey 1\")");
      return refused(number, "it is not a journey: its first line should be \"velmyr-journey 1\"");
    }
    if (number == 2) {
      if (!present) return refused(number, "the starting place is missing");
      const PlaceReading place = read_place(line);
      if (!place.view) return refused(number, place.refusal);
      journey.start = *place.view;
      continue;
    }
    if (journey.commands.size() == kJourneyMostCommands)
      return refused(number, "the journey is too long: it may hold at most 1000000 commands");
    CommandReading command = read_command(line);
    if (!command.command) return refused(number, std::move(command.refusal));
    journey.commands.push_back(*command.command);
  }
  return {std::move(journey), 0, {}};
}

std::string journey_refusal_line(const JourneyReading& reading) {
  return "line " + std::to_string(reading.line) + ": " + reading.refusal;
}

}  // namespace velmyr::explorer
