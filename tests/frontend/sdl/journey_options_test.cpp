/*
 * Checks the journey options from the command line to the running program. The fixture lays out
 * three files in a directory of its own, and the first two tests hand argument lists to
 * read_command_line and compare the refusal line or the filled-in request. The last test takes a
 * request to start_journeys, then calls the recording hooks itself and looks at what reached the
 * file and standard error.
 */
#include "frontend/sdl/journey_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "explorer/journey_text.h"
#include "frontend/sdl/command_line.h"
#include "support/headless_front_end.h"

namespace velmyr::frontend {
namespace {

class JourneyOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("velmyr-journey-options-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before a test reads it. Its two commands are the 2 that GoodRequests counts.
    std::ofstream(dir_ / "good.txt") << explorer::journey_head(explorer::ViewState{}) << "+\n4\n";
    std::ofstream(dir_ / "bad.txt") << explorer::journey_head(explorer::ViewState{}) << "+\n\n";
    std::ofstream(dir_ / "notes.txt") << "hello\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(JourneyOptionsTest, RefusalsAreOneLineWithStatusTwo) {
  const std::string good = path("good.txt");
  const std::string start = "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15";
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // A --replay without a value and one with nothing after "=" get the same line. For --delay,
  // 60001 is one past the upper limit, while -5 and 0.5 are refused for their sign and their
  // fraction.
  const Case cases[] = {
      {{"--replay", path("bad.txt")},
       "velmyr: " + path("bad.txt") +
           ": line 4: \"\" is not a command (a key of + - . , 4 5 6 8, or centre C R)"},
      {{"--replay", path("notes.txt")},
       "velmyr: " + path("notes.txt") +
           ": line 1: it is not a journey: its first line should be \"velmyr-journey 1\""},
      {{"--replay", path("missing.txt")}, "velmyr: " + path("missing.txt") + ": there is no such file"},
      {{"--replay"}, "velmyr: --replay needs a journey file, as --record writes it"},
      {{"--replay="}, "velmyr: --replay needs a journey file, as --record writes it"},
      {{"--record"}, "velmyr: --record needs a file to record the journey in"},
      {{"--replay", good, "--gif"}, "velmyr: --gif needs a file name for the animated GIF"},
      {{"--replay", good, "--delay"}, "velmyr: --delay needs a number of milliseconds from 0 to 60000"},
      {{"--replay", good, "--delay", "60001"},
       "velmyr: --delay: 60001 is not a whole number of milliseconds from 0 to 60000"},
      {{"--replay", good, "--delay=-5"},
       "velmyr: --delay: -5 is not a whole number of milliseconds from 0 to 60000"},
      {{"--replay", good, "--delay", "0.5"},
       "velmyr: --delay: 0.5 is not a whole number of milliseconds from 0 to 60000"},
      {{"--gif", "out.gif"}, "velmyr: --gif needs --replay JOURNEY, the journey to make the GIF of"},
      {{"--delay", "10"}, "velmyr: --delay goes with --replay JOURNEY, the journey to play"},
      {{"--replay", good, "--place", start},
       "velmyr: a journey starts at its own place: --replay takes no other place"},
      {{"--replay", good, "--replay", good}, "velmyr: --replay can be given only once"},
      {{"--record", "a", "--record=b"}, "velmyr: --record can be given only once"},
      {{"--replay", good, "--gif", "out.gif", "--record", "j.txt"},
       "velmyr: --record goes with a run in the window, not with --gif"},
  };
  for (const Case& c : cases) {
    const CommandLine line = read_command_line(c.arguments);
    EXPECT_FALSE(line.run) << c.line;
    EXPECT_EQ(line.diagnostic, c.line);
    EXPECT_EQ(line.exit_status, kUsageExitStatus) << c.line;
    EXPECT_EQ(line.output, "") << c.line;
  }
  // Nothing was written: the directory holds the three journeys of the fixture alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
            3);
}

TEST_F(JourneyOptionsTest, GoodRequests) {
  const CommandLine replay =
      read_command_line({"--replay", path("good.txt"), "--delay=0", "--gif", "out.gif"});
  ASSERT_TRUE(replay.run) << replay.diagnostic;
  // The journey is dereferenced next, so the test has to stop here if there is none.
  ASSERT_TRUE(replay.journey.replay);
  EXPECT_EQ(replay.journey.replay->commands.size(), 2u);
  EXPECT_EQ(replay.journey.delay_ms, 0u);
  EXPECT_EQ(replay.journey.gif_path, "out.gif");

  // After "--" an argument is no longer an option: this "--replay" is looked up as a file, so the
  // working directory must not hold one of that name.
  const CommandLine record = read_command_line({"--record=j.txt", "--", "--replay"});
  EXPECT_FALSE(record.run);
  EXPECT_EQ(record.diagnostic, "velmyr: --replay: there is no such file");
  // Recording while replaying is allowed in a window run; it is --gif that rules --record out.
  const CommandLine both = read_command_line({"--replay", path("good.txt"), "--record", path("again.txt")});
  ASSERT_TRUE(both.run) << both.diagnostic;
  EXPECT_EQ(both.journey.record_path, path("again.txt"));
  EXPECT_FALSE(both.journey.delay_ms);
}

TEST_F(JourneyOptionsTest, ARecordingRunWritesItsFileAndSaysWhenItStops) {
  testing::HeadlessFrontEnd backend;
  explorer::Run run(backend, backend);
  JourneyRequest request;
  request.record_path = path("missing/trip.txt");
  JourneyRecordFile unwritable;
  // The reason comes back as text without the "velmyr: " prefix; an empty string means success, as
  // below.
  EXPECT_EQ(start_journeys(run, request, unwritable),
            path("missing/trip.txt") + ": its directory does not exist");

  request.record_path = path("trip.txt");
  JourneyRecordFile file;
  ASSERT_EQ(start_journeys(run, request, file), "");
  run.explorer.journey.on_record("velmyr-journey 1\n");
  std::ifstream in(path("trip.txt"));
  // Read while the record file object is still in scope, so each recorded piece has to reach the
  // file without waiting for it to be closed.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "velmyr-journey 1\n");

  // The line on standard error, read through a pipe put in its place.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Standard error is kept aside and put back before anything is checked. Closing ends[1] after
  // that drops the last write end, so the read below returns 0 instead of waiting forever if
  // nothing was said.
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(ends[1], STDERR_FILENO);
  run.explorer.journey.on_recording_stopped();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(ends[1]);
  std::string said(200, '\0');
  // A failed read gives -1, which would become a huge size without the max. The expected line is
  // far shorter than 200 bytes, so one read holds it whole.
  said.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(ends[0], said.data(), said.size()))));
  ::close(ends[0]);
  EXPECT_EQ(said, "velmyr: the recording ends here: a journey cannot hold a jump to another place\n");
}

}  // namespace
}  // namespace velmyr::frontend
