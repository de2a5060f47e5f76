/*
 * Checks that a session recorded by the explorer plays back to the same pictures. The first two
 * tests run a headless program on scripted input in record_session, gathering the journey text and
 * a copy of the screen at each idle wait, then read the text with read_journey and replay it with
 * played_screens. The fixture tests drive one program directly through its front end and look at
 * which lines are recorded, what ends a recording or a playing, and how playing is paced. Hooks on
 * explorer.journey are set before the run starts, since the whole session happens inside that one
 * call.
 */
#include "explorer/journey_play.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "explorer/journey_text.h"
#include "explorer/place_text.h"
#include "support/played_journey.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::HeadlessFrontEnd;

using velmyr::testing::played_screens;
using Shown = velmyr::testing::ShownScreen;

// A session of random commands whose pictures all finish: keys of the table, presses on the picture
// and, now and then, a key or a press that does nothing (which no journey holds).
struct Session {
  std::vector<screen::InputEvent> steps;
  bool software = false;
};

// The same seed gives the same session, as mt19937's sequence is fixed by the standard and only
// remainders are taken from it. Odd seeds choose software arithmetic.
Session random_session(std::uint32_t seed, int length) {
  std::mt19937 random(seed);
  Session session;
  session.software = seed % 2 == 1;
  int zooms = 0;
  for (int i = 0; i < length; ++i) {
    // Of the twenty values, 0-7 give a digit key, 8-10 a zoom, 11-13 a limit key, 14-17 a press on
    // the picture, and 18 and 19 the two steps that do nothing.
    const int choice = static_cast<int>(random() % 20);
    if (choice < 8) {
      session.steps.push_back(screen::KeyEvent{static_cast<std::uint8_t>("4568"[random() % 4]), 0});
    } else if (choice < 11) {
      // Zooms in stay few, so the pictures stay quick to draw.
      const bool in = zooms < 6 && random() % 3 != 0;
      // This is the net number of zooms in. At 6 the next zoom must be "-", which brings it back
      // to 5; it may also fall below zero.
      zooms += in ? 1 : -1;
      session.steps.push_back(screen::KeyEvent{static_cast<std::uint8_t>(in ? '+' : '-'), 0});
    } else if (choice < 14) {
      session.steps.push_back(screen::KeyEvent{static_cast<std::uint8_t>(random() % 3 == 0 ? ',' : '.'), 0});
    } else if (choice < 18) {
      // Braces evaluate their members left to right, so the column is drawn before the row and the
      // session stays repeatable.
      session.steps.push_back(screen::PointerPress{static_cast<std::int16_t>(random() % 200),
                                                   static_cast<std::int16_t>(random() % 200)});
    } else if (choice == 18) {
      session.steps.push_back(screen::KeyEvent{'x', 0});
    } else {
      // Column 250 is right of the picture, whose columns are 0 to 199.
      session.steps.push_back(screen::PointerPress{250, static_cast<std::int16_t>(random() % 200)});
    }
  }
  return session;
}

struct Recorded {
  std::string journey;
  std::vector<Shown> screens;  // the start's, then one after each step
};

// Runs the session in a program of its own. The hooks hold references to locals of this function,
// which is sound because run_program returns before they go.
Recorded record_session(const Session& session, const std::optional<ViewState>& start) {
  HeadlessFrontEnd front_end;
  if (session.software) front_end.environment_variables["NO87"] = "1";
  // Each step is a script entry of its own, so the program comes to rest between steps and the
  // idle hook takes one screen for each.
  for (const screen::InputEvent& step : session.steps) front_end.script.push_back({step});
  const auto run = std::make_unique<Run>(front_end, front_end);
  run->explorer.start_place = start;
  Recorded recorded;
  run->explorer.journey.on_record = [&recorded](std::string_view line) { recorded.journey += line; };
  front_end.on_idle_wait = [&recorded, &run] {
    recorded.screens.push_back(velmyr::testing::shown_screen(run->machine.screen));
  };
  EXPECT_EQ(run_program(*run), 0);
  return recorded;
}

// The screens of a session without the steps that did nothing, which a journey does not hold.
std::vector<Shown> screens_of_commands(const Session& session, const Recorded& recorded) {
  std::vector<Shown> screens{recorded.screens.front()};
  for (std::size_t i = 0; i < session.steps.size(); ++i) {
    const screen::InputEvent& step = session.steps[i];
    // These conditions mirror the two idle steps of random_session and must change with them. They
    // ignore the pointer's action, so they do not suit sessions with zooms at the pointer: one at
    // column 250 is still recorded as "+".
    const bool does_nothing = (step.kind == screen::InputEvent::Kind::key && step.key.char_code == 'x') ||
                              (step.kind == screen::InputEvent::Kind::pointer && step.pointer.x >= 200);
    // Screen 0 is the start's, so step i left its picture at i + 1.
    if (!does_nothing) screens.push_back(recorded.screens[i + 1]);
  }
  return screens;
}

TEST(JourneyPlay, RandomSessionsReplayToTheSameScreens) {
  const std::optional<ViewState> starts[] = {
      std::nullopt,
      read_place("velmyr=1&re=-0.7449999833479524&im=0.11249999748542905&zoom=800&step=0.0024999999441206455&"
                 "limit=40")
          .view};
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    const Session session = random_session(seed, 50);
    // Odd seeds start at the given place and even ones at the default, so the software sessions
    // are the ones that begin zoomed in.
    const std::optional<ViewState>& start = starts[seed % 2];
    const Recorded recorded = record_session(session, start);
    ASSERT_EQ(recorded.screens.size(), session.steps.size() + 1);
    const JourneyReading reading = read_journey(recorded.journey);
    ASSERT_TRUE(reading.journey) << journey_refusal_line(reading);
    EXPECT_EQ(place_text(reading.journey->start), place_text(start.value_or(ViewState{})));
    const std::vector<Shown> expected = screens_of_commands(session, recorded);
    // The extra one is the start's screen, which has no command.
    ASSERT_EQ(reading.journey->commands.size() + 1, expected.size()) << "seed " << seed;
    const std::vector<Shown> replayed = played_screens(*reading.journey, session.software);
    ASSERT_EQ(replayed.size(), expected.size()) << "seed " << seed;
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_TRUE(replayed[i] == expected[i]) << "seed " << seed << ", screen " << i;
  }
}

TEST(JourneyPlay, ZoomsAndDragsAtThePointerAreRecordedAsTheirKeys) {
  using screen::PointerAction;
  using screen::PointerPress;
  for (const bool software : {false, true}) {
    Session session;
    session.software = software;
    // Distances are counted from the centre, pixel 100 each way: the press at 30, 170 is 100 - 30
    // = 70 columns and 170 - 100 = 70 rows away, and the one at 150, 40 is 50 and 60 away. A drag
    // counts the size of its two movements, whatever their signs.
    session.steps = {
        PointerPress{30, 170, PointerAction::zoom_in}, screen::KeyEvent{'.', 0},
        PointerPress{-12, 5, PointerAction::drag},     PointerPress{150, 40, PointerAction::zoom_out},
        PointerPress{250, 60, PointerAction::zoom_in}, PointerPress{120, 80},
        PointerPress{3, -4, PointerAction::drag}};
    const Recorded recorded = record_session(session, std::nullopt);
    const JourneyReading reading = read_journey(recorded.journey);
    ASSERT_TRUE(reading.journey) << journey_refusal_line(reading);
    // A line a key: "+" and 70 + 70 pans, ".", 12 + 5 pans, 50 + 60 pans and "-", "+" alone over the
    // panel; the press is its own line, as ever; then 3 + 4 pans.
    EXPECT_EQ(reading.journey->commands.size(), 141u + 1 + 17 + 111 + 1 + 1 + 7);
    const std::vector<Shown> replayed = played_screens(*reading.journey, software);
    ASSERT_FALSE(replayed.empty());
    // One gesture becomes many commands, so the two lists of screens do not pair up one to one;
    // only where they end can be compared.
    EXPECT_TRUE(replayed.back() == recorded.screens.back()) << (software ? "software" : "native");
  }
}

class JourneyRunTest : public velmyr::testing::ProgramTest {
 protected:
  std::string recorded;
  // Call this before run(): the journey's head is the first text to arrive.
  void record() {
    program->explorer.journey.on_record = [this](std::string_view line) { recorded += line; };
  }
};

TEST_F(JourneyRunTest, AKeyThatStopsADrawingIsNotRecorded) {
  record();
  front_end.type(".");
  // The "+" comes while the "." picture is drawn, and stops it.
  front_end.timed_events.emplace(front_end.pumps + 3, screen::KeyEvent{'+', 0});
  front_end.type("4");
  front_end.click(120, 90);
  // Column 300 is off the picture, so this click leaves no line in the expected text.
  front_end.click(300, 90);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(recorded, journey_head(ViewState{}) + ".\n4\ncentre 120 90\n");
}

TEST_F(JourneyRunTest, AJumpToAPlaceEndsTheRecording) {
  record();
  int stopped = 0;
  program->explorer.journey.on_recording_stopped = [&stopped] { ++stopped; };
  front_end.type("+");
  // The run must outlive its script, because the idle hook still has input to give; the Escape at
  // the fourth wait is what ends it.
  front_end.close_when_script_ends = false;
  front_end.on_idle_wait = [this] {
    // The place asked for is the very one the run started from, and the recording ends all the
    // same. The "6" typed afterwards is therefore missing from the text.
    if (front_end.idle_waits == 2) front_end.request_place(place_text(ViewState{}));
    if (front_end.idle_waits == 3) front_end.type("6");
    if (front_end.idle_waits == 4) front_end.type("\x1b");
  };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(recorded, journey_head(ViewState{}) + "+\n");
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(front_end.diagnostics, "");
}

TEST_F(JourneyRunTest, TheUsersFirstInputEndsThePlayingAndTheExplorerGoesOn) {
  Journey journey;
  for (int i = 0; i < 5; ++i) journey.commands.push_back({JourneyCommand::Kind::key, '6', 0, 0});
  program->explorer.journey.playing = journey;
  program->explorer.journey.delay_ms = 0;
  record();
  // The user's "8" comes during the third command's pass; the journey's last two are not played.
  int frames = 0;
  program->explorer.journey.on_frame = [this, &frames](const screen::ScreenState&) {
    if (++frames == 3) screen::push_key_event(machine().keyboard, {'8', 0});
  };
  front_end.type("5");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(frames, 3);
  // Played commands are recorded like typed ones: two of the journey's keys, then the user's "8"
  // and the scripted "5". Those last two add no frame, so the count stays at 3.
  EXPECT_EQ(recorded, journey_head(ViewState{}) + "6\n6\n8\n5\n");
  EXPECT_FALSE(program->explorer.journey.playing);
}

TEST_F(JourneyRunTest, APlayedJourneyWaitsItsDelayBetweenCommands) {
  Journey journey;
  journey.commands = {{JourneyCommand::Kind::key, '6', 0, 0}, {JourneyCommand::Kind::press, 0, 90, 100}};
  program->explorer.journey.playing = journey;
  program->explorer.journey.delay_ms = 250;
  std::vector<std::uint64_t> times;
  program->explorer.journey.on_frame = [this, &times](const screen::ScreenState&) {
    times.push_back(front_end.clock_ms);
  };
  front_end.close_when_script_ends = false;
  front_end.on_idle_wait = [this] {
    // Playing is cleared once the journey is over, so Escape is typed only then and cannot cut it
    // short.
    if (!program->explorer.journey.playing) front_end.type("\x1b");
  };
  EXPECT_EQ(run(), 0);
  // Two commands give three frames: the starting picture and one after each command. The size is
  // asserted because the next lines index into the list.
  ASSERT_EQ(times.size(), 3u);
  EXPECT_GE(times[1] - times[0], 250u);
  EXPECT_GE(times[2] - times[1], 250u);
  EXPECT_FALSE(program->explorer.journey.playing);
}

}  // namespace
}  // namespace velmyr::explorer
