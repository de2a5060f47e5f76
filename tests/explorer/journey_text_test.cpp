/*
 * Checks the text form of a journey in both directions. The text is a first line naming the form,
 * a line with the starting place, and then one command a line, so command n stands on line n + 2.
 * Most tests build a text with journey_of and give it to read_journey, which yields either a
 * journey or a refusal that journey_refusal_line puts into words.
 */
#include "explorer/journey_text.h"

#include <gtest/gtest.h>

#include "explorer/place_text.h"

namespace velmyr::explorer {
namespace {

// The zoom and the step must agree or the place is refused. In the places used here the zoom is 2
// / step, rounded: 2 / 0.02 = 100. The long step is 0.02 held in single precision and written out
// in full.
constexpr std::string_view kStartPlace = "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15";

// Adds no line end after the commands, so that each test decides how its last line ends.
std::string journey_of(std::string_view commands) {
  return std::string(kJourneyFirstLine) + "\n" + std::string(kStartPlace) + "\n" + std::string(commands);
}

TEST(JourneyText, WrittenTextReadsBackAsTheSameJourney) {
  Journey journey;
  journey.start = *read_place(
                       "velmyr=1&re=-0.7449999833479524&im=0.11249999748542905&zoom=51200&"
                       "step=3.9062499126885086e-05&limit=120")
                       .view;
  // The expected text below fixes the order of kJourneyKeys as well as the keys in it.
  for (const char key : kJourneyKeys) journey.commands.push_back({JourneyCommand::Kind::key, key, 0, 0});
  // 0 and 199 are the first and last pixels of the picture. The column comes before the row, as in
  // "centre 0 199".
  journey.commands.push_back({JourneyCommand::Kind::press, 0, 0, 199});
  journey.commands.push_back({JourneyCommand::Kind::press, 0, 100, 7});
  const std::string text = journey_text(journey);
  EXPECT_EQ(text,
            "velmyr-journey 1\n"
            "velmyr=1&re=-0.7449999833479524&im=0.11249999748542905&zoom=51200&step=3.9062499126885086e-05&"
            "limit=120\n+\n-\n.\n,\n4\n5\n6\n8\ncentre 0 199\ncentre 100 7\n");
  const JourneyReading reading = read_journey(text);
  ASSERT_TRUE(reading.journey) << journey_refusal_line(reading);
  // The starts are compared through their place text, the commands directly.
  EXPECT_EQ(place_text(reading.journey->start), place_text(journey.start));
  EXPECT_EQ(reading.journey->commands, journey.commands);
}

TEST(JourneyText, LineEndsAndTheLastLine) {
  struct Case {
    std::string text;
    std::size_t commands;
  };
  // A line end closes a line and does not open an empty one: "+\n-" and the text ending in "\r\n"
  // both hold two commands. The second case stops right after the place, without a line end, and
  // is still a whole journey with no commands.
  const Case cases[] = {
      {journey_of(""), 0},
      {std::string(kJourneyFirstLine) + "\n" + std::string(kStartPlace), 0},
      {journey_of("+\n-"), 2},
      {std::string(kJourneyFirstLine) + "\r\n" + std::string(kStartPlace) + "\r\n+\r\ncentre 3 4\r\n", 2},
  };
  for (const Case& c : cases) {
    const JourneyReading reading = read_journey(c.text);
    ASSERT_TRUE(reading.journey) << c.text << ": " << journey_refusal_line(reading);
    EXPECT_EQ(reading.journey->commands.size(), c.commands) << c.text;
    EXPECT_EQ(reading.journey->start.limit, 15);
  }
}

TEST(JourneyText, RefusalsNameTheLineAndTheReason) {
  struct Case {
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"", "line 1: it is not a journey: its first line should be \"velmyr-journey 1\""},
      {"\x89PNG\r\n", "line 1: it is not a journey: its first line should be \"velmyr-journey 1\""},
      {"velmyr-journey 2\n" + std::string(kStartPlace) + "\n",
       "line 1: \"velmyr-journey 2\" is a form of journey that this program does not read (it reads "
       "\"velmyr-journey 1\")"},
      {" velmyr-journey 1\n", "line 1: it is not a journey: its first line should be \"velmyr-journey 1\""},
      {"velmyr-journey 1\n", "line 2: the starting place is missing"},
      {"velmyr-journey 1\nvelmyr=1&re=0&im=0&zoom=400&step=0.019999999552965164&limit=15\n",
       "line 2: zoom=400 does not belong with step=0.019999999552965164, whose zoom is 100"},
      {journey_of("+\n\n-\n"), "line 4: \"\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("+\n++\n"), "line 4: \"++\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("7\n"), "line 3: \"7\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("+ \n"), "line 3: \"+ \" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("\x1b\n"), "line 3: \"?\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("centre 200 5\n"),
       "line 3: \"centre 200 5\" is not on the picture, whose pixels are 0 to 199 each way"},
      {journey_of("centre 5 200\n"),
       "line 3: \"centre 5 200\" is not on the picture, whose pixels are 0 to 199 each way"},
      {journey_of("centre -1 5\n"),
       "line 3: \"centre -1 5\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("centre 05 5\n"),
       "line 3: \"centre 05 5\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("centre 5  5\n"),
       "line 3: \"centre 5  5\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("centre 5\n"),
       "line 3: \"centre 5\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of("centre 1000 5\n"),
       "line 3: \"centre 1000 5\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {journey_of(std::string(60, 'x') + "\n"),
       "line 3: \"" + std::string(40, 'x') +
           "...\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
  };
  for (const Case& c : cases) {
    const JourneyReading reading = read_journey(c.text);
    EXPECT_FALSE(reading.journey) << c.text;
    EXPECT_EQ(journey_refusal_line(reading), c.line) << c.text;
  }
}

TEST(JourneyText, AtMostAMillionCommands) {
  std::string commands;
  // Fills the journey exactly to its limit, so that the first reading tests the last length
  // allowed and the second the first one refused.
  for (std::size_t i = 0; i < kJourneyMostCommands; ++i) commands += "4\n";
  const JourneyReading longest = read_journey(journey_of(commands));
  ASSERT_TRUE(longest.journey) << journey_refusal_line(longest);
  EXPECT_EQ(longest.journey->commands.size(), kJourneyMostCommands);
  const JourneyReading too_long = read_journey(journey_of(commands + "6\n"));
  EXPECT_FALSE(too_long.journey);
  // The line is that of the first command too many: 2 lines of head + 1000000 commands + 1 =
  // 1000003.
  EXPECT_EQ(journey_refusal_line(too_long),
            "line 1000003: the journey is too long: it may hold at most 1000000 commands");
}

}  // namespace
}  // namespace velmyr::explorer
