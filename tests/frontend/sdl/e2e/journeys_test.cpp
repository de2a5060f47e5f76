// The real program's journeys: one recorded in the window, a command a line as the run goes, played
// again there to the same screen, and exported to an animated GIF without a window; a bad journey
// refused in one line with nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "explorer/journey_text.h"
#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_server_suite.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

// Upper limit for a wait, not a pause: the file polling below returns as soon as its condition
// holds, so only a failing run spends the full 20 seconds.
constexpr int kWaitMs = 20000;

// A file that cannot be opened reads as empty text, so polling may start before the program has
// created it. Binary mode keeps the bytes exact, which the GIF checks need.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class JourneysTest : public XServerSuite {
 protected:
  void SetUp() override {
    XServerSuite::SetUp();
    // A skip or fatal failure in the base only returns from its own SetUp, so it has to be checked
    // here; TearDown still runs afterwards, with dir_ unset.
    if (IsSkipped() || HasFatalFailure()) return;
    // Process id plus test name keeps simultaneous runs apart, so files() sees only what this test
    // and its programs wrote.
    dir_ = std::filesystem::temp_directory_path() /
           ("velmyr-journeys-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program inside dir_, so relative names such as trip.txt land where the checks look.
  std::unique_ptr<ProgramUnderTest> launch(const std::vector<std::string>& arguments) {
    Launch how = launch_with({"VELMYR_SCALE=1"});
    how.arguments = arguments;
    how.working_directory = dir_.string();
    return std::make_unique<ProgramUnderTest>(server_->name(), how);
  }

  // Waits until the file holds `text`: the recording is whole after every command.
  bool wait_for_file_text(const std::filesystem::path& path, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // The whole file must match: a missing, repeated or extra line runs into the deadline and
    // gives false.
    while (file_text(path) != text) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename());
    // Directory iteration has no fixed order, and the callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

TEST_F(JourneysTest, RecordedInTheWindowPlaysAgainAndExports) {
  // The text the recording should hold at each moment: the head first, then one line per command.
  std::string journey = explorer::journey_head(explorer::ViewState{});
  {
    const auto program = launch({"--record", "trip.txt"});
    Window window = find_window(server_->display(), "Velmyr", kWaitMs);
    ASSERT_NE(window, 0u) << program->outputs();
    ASSERT_TRUE(wait_for_file_text(dir_ / "trip.txt", journey));
    // Each command once the last one's line is in the file, so none stops a drawing.
    for (const auto& [keysym, line] : std::vector<std::pair<std::string, std::string>>{
             {"plus", "+"}, {"6", "6"}, {"period", "."}, {"8", "8"}, {"comma", ","}}) {
      press_key(server_->name(), window, keysym);
      journey += line + "\n";
      ASSERT_TRUE(wait_for_file_text(dir_ / "trip.txt", journey)) << file_text(dir_ / "trip.txt");
    }
    // At scale 1 the click's window position is recorded unchanged, as 103 98.
    run_xdotool(server_->name(), "mousemove --window " + std::to_string(window) + " 103 98 click 1");
    journey += "centre 103 98\n";
    ASSERT_TRUE(wait_for_file_text(dir_ / "trip.txt", journey)) << file_text(dir_ / "trip.txt");
    press_key(server_->name(), window, "Escape");
    EXPECT_EQ(program->wait_exit(kWaitMs), std::optional<int>(0)) << program->outputs();
    EXPECT_EQ(program->error_output(), "");
  }
  EXPECT_EQ(file_text(dir_ / "trip.txt"), journey);
  // The last five keys, three 6 and two 8, stand for the click, which has no key here. They must
  // lead to the same place as centre 103 98, so change both together.
  const std::vector<Key> keys = {{'+', "plus"}, {'6', "6"}, {'.', "period"}, {'8', "8"}, {',', "comma"},
                                 {'6', "6"},    {'6', "6"}, {'6', "6"},      {'8', "8"}, {'8', "8"}};
  {
    const auto program = launch({"--replay", "trip.txt", "--delay", "0"});
    Window window = find_window(server_->display(), "Velmyr", kWaitMs);
    ASSERT_NE(window, 0u) << program->outputs();
    EXPECT_EQ(wait_for_picture(server_->display(), window, reference_picture(keys), 1, 30000), 0u)
        << program->outputs();
    press_key(server_->name(), window, "Escape");
    EXPECT_EQ(program->wait_exit(kWaitMs), std::optional<int>(0)) << program->outputs();
  }
  {
    const auto program = launch({"--replay", "trip.txt", "--gif", "trip.gif"});
    EXPECT_EQ(program->wait_exit(kWaitMs), std::optional<int>(0)) << program->outputs();
    EXPECT_EQ(program->error_output(), "");
    EXPECT_EQ(program->terminal_output(), "");
    const std::string gif = file_text(dir_ / "trip.gif");
    // A GIF begins with its signature and closes with the trailer byte 0x3B, which is ';'.
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(gif.back(), ';');
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"trip.gif", "trip.txt"}));
  // Absence is the expected result, so this wait normally runs its full length and is kept to 200
  // ms.
  EXPECT_EQ(find_window(server_->display(), "Velmyr", 200), 0u);
}

TEST_F(JourneysTest, ABadJourneyIsRefusedInOneLineAndNothingIsWritten) {
  std::ofstream(dir_ / "bad.txt") << explorer::journey_head(explorer::ViewState{}) << "+\ncentre 12\n";
  // Each case names an output, out.gif or again.txt, that would show up in files() if it were
  // created before the journey was refused.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--replay", "bad.txt", "--gif", "out.gif"},
        std::vector<std::string>{"--replay", "bad.txt", "--record", "again.txt"}}) {
    const auto program = launch(arguments);
    EXPECT_EQ(program->wait_exit(kWaitMs), std::optional<int>(2)) << program->outputs();
    EXPECT_EQ(program->error_output(),
              "velmyr: bad.txt: line 4: \"centre 12\" is not a command (a key of + - . , 4 5 6 8, or centre "
              "C R)\n");
    EXPECT_EQ(program->terminal_output(), "");
  }
  EXPECT_EQ(files(), std::vector<std::string>{"bad.txt"});
  EXPECT_EQ(find_window(server_->display(), "Velmyr", 200), 0u);
}

}  // namespace
}  // namespace velmyr::e2e
