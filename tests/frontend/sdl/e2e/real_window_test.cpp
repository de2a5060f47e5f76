/*
 * Runs the real program in an X window, presses keys through the server and compares what the
 * window shows, pixel by pixel, with a picture the library draws from the same keys without a
 * window. Each test calls start first and waits for the first picture before sending input, so
 * that no key reaches a window that is not ready. The tests then end the run by Escape or a close
 * request and check that it ended in order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_server_suite.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

class RealWindowTest : public XServerSuite {
 protected:
  // Waits until the window shows exactly `expected` (at the given scale); reports the difference if
  // it never does.
  void expect_window_shows(const std::vector<Rgb>& expected, int scale = 1) {
    const std::size_t mismatches = wait_for_picture(server_->display(), window_, expected, scale, 30000);
    if (mismatches != 0) {
      ADD_FAILURE() << mismatches << " window pixels differ from the library's picture"
                    << program_->outputs();
    }
  }

  // Sends the keysym to the window, then replays the whole key list in a fresh reference run. The
  // new key goes into a copy, so the caller must add it to its own list afterwards.
  void type(const std::vector<Key>& so_far, const Key& key) {
    press_key(server_->name(), window_, key.keysym);
    std::vector<Key> keys = so_far;
    keys.push_back(key);
    expect_window_shows(reference_picture(keys));
  }
};

TEST_F(RealWindowTest, StartPictureThenEscape) {
  start();
  expect_window_shows(reference_picture({}));
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
  EXPECT_EQ(program_->terminal_output(), "");
  EXPECT_EQ(program_->error_output(), "");
}

TEST_F(RealWindowTest, ZoomPansAndLimitKeys) {
  start();
  expect_window_shows(reference_picture({}));
  std::vector<Key> keys;
  // The last entry presses the keypad's 6 but gives the reference run a plain '6': both must pan
  // alike.
  for (const Key& k :
       {Key{'+', "plus"}, Key{'6', "6"}, Key{'6', "6"}, Key{'8', "8"}, Key{'4', "4"}, Key{'5', "5"},
        Key{'.', "period"}, Key{',', "comma"}, Key{',', "comma"}, Key{'-', "minus"}, Key{'6', "KP_6"}}) {
    SCOPED_TRACE(k.keysym);
    type(keys, k);
    keys.push_back(k);
  }
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

TEST_F(RealWindowTest, EveryScreenPixelIsASharpBlockAtScaleThree) {
  start(3);
  expect_window_shows(reference_picture({}), 3);
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

TEST_F(RealWindowTest, ClosingTheWindowEndsTheRun) {
  start();
  expect_window_shows(reference_picture({}));
  request_close(server_->display(), window_);
  expect_orderly_end();
  EXPECT_EQ(program_->terminal_output(), "");
  EXPECT_EQ(program_->error_output(), "");
}

// The process's processor time so far, in clock ticks (user and system, all threads).
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // The whole record is one line; searching for the last ')' copes with a command name that has
  // parentheses itself.
  std::getline(stat, line);
  // The fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long user = 0, system = 0;
  // Counting starts at 3 because the text after the name begins with the third field; 14 is user
  // time and 15 system time.
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) {
      system = std::stol(field);
      break;
    }
  }
  return user + system;
}

TEST_F(RealWindowTest, AnIdleExplorerRestsBelowThreePercentOfACore) {
  start();
  expect_window_shows(reference_picture({}));
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  // Taken after the first picture is up, so the work of starting and drawing is not counted.
  const long before = cpu_ticks(program_->pid());
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const long used = cpu_ticks(program_->pid()) - before;
  // At 100 ticks a second, 4 s are 400 ticks, so the run must use fewer than 12.
  EXPECT_LT(static_cast<double>(used) / static_cast<double>(4 * ticks_per_second), 0.03)
      << used << " ticks in 4 s" << program_->outputs();
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

TEST_F(RealWindowTest, CtrlCInTheTerminalNeitherEndsNorDisturbsTheRun) {
  start();
  expect_window_shows(reference_picture({}));
  program_->type_in_terminal("\x03");  // Ctrl-C as the terminal's interrupt character
  EXPECT_FALSE(program_->wait_exit(500).has_value());
  // Still being alive is not enough: the zoom shows that keys and drawing work after the
  // interrupt.
  type({}, Key{'+', "plus"});
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

}  // namespace
}  // namespace velmyr::e2e
