// Back and forward through the places visited in a real window under Xvfb: Backspace and
// Shift+Backspace, and the mouse's side buttons, against the screens of the places they lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_server_suite.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

using screen::HistoryStep;

const Key kBack{0, "BackSpace", HistoryStep::back};
const Key kForward{0, "shift+BackSpace", HistoryStep::forward};

class HistoryWindowTest : public XServerSuite {
 protected:
  // Types `key` (or, for a step, presses the mouse's side button when `button` is given) and waits
  // for the screen that the same inputs leave in the library.
  void input(const Key& key, std::vector<Key>& done, const std::string& what, int button = 0) {
    if (button != 0) {
      run_xdotool(server_->name(), "mousemove --window " + std::to_string(window_) + " 50 50 click " +
                                       std::to_string(button));
    } else {
      press_key(server_->name(), window_, key.keysym);
    }
    done.push_back(key);
    const std::size_t mismatches = wait_for_picture(server_->display(), window_, reference_picture(done), 1, 30000);
    EXPECT_EQ(mismatches, 0u) << what << program_->outputs();
  }
};

TEST_F(HistoryWindowTest, BackspaceAndShiftBackspaceGoToTheScreensOfTheirPlaces) {
  start(1);
  std::vector<Key> done;
  ASSERT_EQ(wait_for_picture(server_->display(), window_, reference_picture(done), 1, 30000), 0u);
  input({'+', "plus"}, done, "+");
  for (int i = 0; i < 3; ++i) input({'6', "6"}, done, "a pan");
  input({'.', "period"}, done, ".");
  input(kBack, done, "back to the pans' place, drawn whole");
  input(kBack, done, "back to the zoomed place");
  input(kBack, done, "back to the start");
  input(kBack, done, "at the first entry: nothing");
  input(kForward, done, "forward to the zoomed place");
  input(kForward, done, "forward to the pans' place");
  input({'-', "minus"}, done, "a new command drops the entry ahead");
  input(kForward, done, "at the last entry: nothing");
  input(kBack, done, "back to the pans' place once more");
  // The mouse's side buttons, 8 back and 9 forward in X's numbering.
  input(kBack, done, "the back button", 8);
  input(kForward, done, "the forward button", 9);
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

}  // namespace
}  // namespace velmyr::e2e
