/*
 * Checks what stands on the screen while a failed run waits for an answer, and what ends that
 * wait. raise_overflow ends the run and returns its exit code, while RecordingFrontEnd takes a
 * snapshot at each rest of the wait. The tests script the answer beforehand as a key, a pointer
 * press or nothing at all, and afterwards compare the snapshots, the output and the steps left in
 * the script. SetUp selects mode 13, so a window is open unless a test calls start_afresh again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/error_reports.h"
#include "screen/exit_prompt.h"
#include "screen/run_start_end.h"
#include "screen/type_ahead.h"
#include "support/screen_test.h"

namespace velmyr::screen {
namespace {

const std::string kReport = "\r\nOverflow in module VELMYR   at address 1000:000A\r\n";
// Has no closing line end, because that is written only once the prompt has been answered; the
// snapshots compare with this form.
const std::string kPromptLine = "\r\nHit any key to return to system";

// What the user could see at each rest of the key wait.
struct Snapshot {
  std::string output;
  std::string console_text;
  bool display_open;
  std::size_t keys_waiting;
  std::uint64_t slept_ms;
};

class RecordingFrontEnd : public velmyr::testing::HeadlessFrontEnd {
 public:
  std::vector<Snapshot> snapshots;
  // Read through at each wait, so it must point at the keyboard of the current machine;
  // start_afresh sets it again whenever it builds a new one.
  const KeyboardState* keyboard = nullptr;
  void wait_event(std::uint32_t timeout_ms) override {
    // Taken before the base class handles the wait, so it shows the state before the next scripted
    // step arrives.
    snapshots.push_back({output, console_text, display_open, keyboard->count, slept_ms});
    HeadlessFrontEnd::wait_event(timeout_ms);
  }
};

class ExitPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_afresh();
    set_screen_mode(machine(), 13);
  }

  void start_afresh() {
    records = std::make_unique<velmyr::testing::FreshScreen>(front_end);
    front_end.keyboard = &machine().keyboard;
  }
  ScreenMachine& machine() { return records->machine; }

  // Raises overflow at site 10 of the main loop; returns the exit code.
  int raise_overflow() {
    return exit_code_after(machine(), [] {
      const numeric::ProcedureScope scope{numeric::CodeUnit::main_program};
      numeric::location_state().call_site = 10;
      numeric::raise_error(numeric::kOverflow);
    });
  }

  // Declared before records, which is built on it, so that it is destroyed after it.
  RecordingFrontEnd front_end;
  std::unique_ptr<velmyr::testing::FreshScreen> records;
};

TEST_F(ExitPromptTest, ReportAndPromptStandUntilAFreshKey) {
  push_key_event(machine().keyboard, {'s', 0x1F});  // waiting before the failure: not an answer
  // Two empty steps make the wait rest twice without an answer and the third rest brings k, hence
  // three snapshots. The z behind it must stay in the script.
  front_end.script.push_back({});
  front_end.script.push_back({});
  front_end.type("k");
  front_end.type("z");
  EXPECT_EQ(raise_overflow(), 0);

  ASSERT_EQ(front_end.snapshots.size(), 3u) << "rests until the key, on every empty step";
  for (const Snapshot& s : front_end.snapshots) {
    EXPECT_EQ(s.output, kReport + kPromptLine);
    EXPECT_EQ(s.console_text, s.output);
    EXPECT_TRUE(s.display_open);
    EXPECT_EQ(s.keys_waiting, 0u);
    // The same total at each rest shows that the pause comes once, before the wait, and is not
    // repeated between rests.
    EXPECT_EQ(s.slept_ms, kExitPromptPauseMs);
  }
  EXPECT_EQ(front_end.script.size(), 1u) << "one key taken";
  EXPECT_EQ(front_end.output, kReport + kPromptLine + "\r\n");
  EXPECT_FALSE(front_end.display_open);
  EXPECT_TRUE(machine().lifecycle.console_text.empty());
}

TEST_F(ExitPromptTest, KeyPressedDuringThePauseIsDiscarded) {
  // Due at the next pump, which falls within the pause. Had p been accepted as the answer, k would
  // still be in the script at the end.
  front_end.timed_events.emplace(front_end.pumps + 1, KeyEvent{'p', 0x19});
  front_end.type("k");
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(front_end.snapshots.size(), 1u);
  EXPECT_TRUE(front_end.script.empty());
}

TEST_F(ExitPromptTest, APointerPressAnswersThePrompt) {
  front_end.script.push_back({PointerPress{250, 150}});
  front_end.type("z");
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(front_end.snapshots.size(), 1u);
  EXPECT_EQ(front_end.script.size(), 1u) << "the press, and only it, was taken";
  EXPECT_EQ(front_end.output, kReport + kPromptLine + "\r\n");
}

TEST_F(ExitPromptTest, ClosingTheWindowAnswersThePrompt) {
  // Nothing is scripted, so the first rest ends with a request to close the window, and that
  // counts as an answer.
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(front_end.snapshots.size(), 1u);
  EXPECT_TRUE(machine().requests.close_requested);
  EXPECT_EQ(front_end.output, kReport + kPromptLine + "\r\n");
  EXPECT_FALSE(front_end.display_open);
}

TEST_F(ExitPromptTest, RedirectionLeavesThePromptOut) {
  struct Case {
    bool input_redirected, output_redirected;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    // Builds a new machine, but front_end is the same object as before, so its records are cleared
    // by hand below. The redirection flags belong to the machine and have to be set after this
    // call.
    SetUp();
    front_end.snapshots.clear();
    front_end.output.clear();
    front_end.slept_ms = 0;
    front_end.script.clear();
    front_end.type("k");
    machine().lifecycle.input_redirected = c.input_redirected;
    machine().lifecycle.output_redirected = c.output_redirected;
    EXPECT_EQ(raise_overflow(), 0);
    EXPECT_EQ(front_end.output, kReport);
    EXPECT_TRUE(front_end.snapshots.empty());
    EXPECT_EQ(front_end.slept_ms, 0u);
    EXPECT_EQ(front_end.script.size(), 1u);
    EXPECT_FALSE(front_end.display_open);
  }
}

TEST_F(ExitPromptTest, WithoutAWindowTheKeyComesFromTheTerminal) {
  start_afresh();  // text mode: no window was opened
  front_end.input = "qr";
  front_end.type("k");
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(front_end.output, kReport + kPromptLine + "\r\n");
  // One character of the terminal input is used and r is left. The scripted k plays no part, since
  // the wait for window events is never entered.
  EXPECT_EQ(front_end.input_position, 1u);
  EXPECT_TRUE(front_end.snapshots.empty());
  EXPECT_EQ(front_end.console_text, "") << "nothing to draw over";
}

TEST_F(ExitPromptTest, NormalEndShowsNoPrompt) {
  machine().lifecycle.error_number = numeric::kOverflow;  // cleared by end_normally
  front_end.type("k");
  // The end of the run arrives as a RunEnded exception carrying the exit code; here it is caught
  // directly instead of through exit_code_after.
  try {
    end_normally(machine());
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  EXPECT_EQ(front_end.output, "");
  EXPECT_EQ(front_end.script.size(), 1u);
  EXPECT_FALSE(front_end.display_open);
}

}  // namespace
}  // namespace velmyr::screen
