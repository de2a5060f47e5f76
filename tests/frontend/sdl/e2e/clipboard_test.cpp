// The window's clipboard: Ctrl+C puts the view's place on it and says so on standard error, Ctrl+V
// goes to the place another program put there, in any form a user holds it, and refuses anything
// else in one line, leaving the view as it was. The run goes on through both.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "explorer/place_text.h"
#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_clipboard.h"
#include "frontend/sdl/e2e/x_server_suite.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

constexpr int kWaitMs = 20000;

class ClipboardTest : public XServerSuite {};

TEST_F(ClipboardTest, CopiesThePlaceAndGoesToTheOneOnTheClipboard) {
  start(1);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(wait_for_picture(server_->display(), window_, reference_picture({}), 1, 30000), 0u)
      << program_->outputs();

  const std::string start_place = explorer::place_text(explorer::ViewState{});
  press_key(server_->name(), window_, "ctrl+c");
  ASSERT_TRUE(
      program_->wait_for_error_text("velmyr: copied to the clipboard: " + start_place + "\n", kWaitMs))
      << program_->outputs();
  EXPECT_EQ(clipboard_text(server_->name(), kWaitMs), std::optional<std::string>(start_place));

  // Every row of the panel at this place is at least as long as at the start view, so the place's
  // own first picture is what the window shows.
  const std::string text = "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=40";
  const std::optional<explorer::ViewState> place = explorer::read_place(text).view;
  ASSERT_TRUE(place);
  {
    const ClipboardOwner owner(server_->name(), "  http://127.0.0.1:8000/#" + text + "\n");
    ASSERT_TRUE(owner.owns());
    press_key(server_->name(), window_, "ctrl+v");
    EXPECT_EQ(wait_for_picture(server_->display(), window_, reference_picture({}, place), 1, 30000), 0u)
        << program_->outputs();
  }
  struct Refusal {
    std::optional<std::string> held;  // nothing: no program holds the clipboard
    std::string line;
  };
  const Refusal refusals[] = {
      {"hello", "velmyr: the clipboard: it is not a Velmyr place, which begins with velmyr=1&"},
      {"velmyr=1&re=1e-400&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "velmyr: the clipboard: re=1e-400 is too close to 0 for a binary64 number, which would hold it as 0"},
      {std::nullopt, "velmyr: the clipboard holds no text"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.line);
    std::unique_ptr<ClipboardOwner> owner;
    if (refusal.held) owner = std::make_unique<ClipboardOwner>(server_->name(), *refusal.held);
    press_key(server_->name(), window_, "ctrl+v");
    EXPECT_TRUE(program_->wait_for_error_text(refusal.line + "\n", kWaitMs)) << program_->outputs();
  }
  // Nothing changed: a pan goes on from the place.
  press_key(server_->name(), window_, "6");
  EXPECT_EQ(wait_for_picture(server_->display(), window_, reference_picture({{'6', "6"}}, place), 1, 30000),
            0u)
      << program_->outputs();
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

}  // namespace
}  // namespace velmyr::e2e
