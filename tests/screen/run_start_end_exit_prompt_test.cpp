/*
 * Checks what a user sees when a run ends by an error: the report, the pause, the prompt and the
 * wait for a fresh key. The fixture starts a run and opens the graphics window, then
 * raise_overflow() fails inside run_until_end(), which prints, waits and closes. The backend plays
 * scripted event steps and records a snapshot at each rest, so the tests can count the waits and
 * see the state during them. What is left in the script afterwards shows how many answers were
 * taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/error_reports.h"
#include "screen/exit_prompt.h"
#include "support/whole_program.h"

namespace velmyr::screen {
namespace {

// Site 10 of the main program appears in hexadecimal as 000A.
const std::string kReport = "\r\nOverflow in module VELMYR   at address 1000:000A\r\n";
const std::string kPromptLine = "\r\nHit any key to return to system";

// What the user could see at each rest of the key wait.
struct Snapshot {
  std::string output;
  std::string console_text;
  bool display_open;
  std::size_t keys_waiting;
  std::uint64_t slept_ms;
};

class RecordingBackend : public velmyr::testing::HeadlessFrontEnd {
 public:
  std::vector<Snapshot> snapshots;
  // The snapshot is taken before the base class handles the wait, so it shows the state in which
  // the rest began and not what the next event made of it.
  void wait_event(std::uint32_t timeout_ms) override {
    snapshots.push_back({output, console_text, display_open, keyboard_state().count, slept_ms});
    HeadlessFrontEnd::wait_event(timeout_ms);
  }
};

class ExitPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_afresh();
    set_screen_mode(13);
  }

  void start_afresh() { program = velmyr::testing::fresh_run(backend); }

  // Raises overflow at site 10 of the main loop; returns the exit code.
  int raise_overflow() {
    return run_until_end([] {
      const numeric::ProcedureScope scope{numeric::CodeUnit::main_program};
      numeric::at_site(10);
      numeric::raise_error(numeric::kOverflow);
    });
  }

  // Declared before the run, so it is destroyed after it; the run was started on this backend.
  RecordingBackend backend;
  std::unique_ptr<explorer::Run> program;
};

TEST_F(ExitPromptTest, ReportAndPromptStandUntilAFreshKey) {
  push_key_event({'s', 0x1F});  // waiting before the failure: not an answer
  // Two steps without events and then the 'k' make three rests in the key wait. The 'z' must stay
  // unread in the script.
  backend.script.push_back({});
  backend.script.push_back({});
  backend.type("k");
  backend.type("z");
  EXPECT_EQ(raise_overflow(), 0);

  ASSERT_EQ(backend.snapshots.size(), 3u) << "rests until the key, on every empty step";
  for (const Snapshot& s : backend.snapshots) {
    EXPECT_EQ(s.output, kReport + kPromptLine);
    EXPECT_EQ(s.console_text, s.output);
    EXPECT_TRUE(s.display_open);
    EXPECT_EQ(s.keys_waiting, 0u);
    // The same value at each rest means that the pause came once, before the first wait, and was
    // not repeated.
    EXPECT_EQ(s.slept_ms, kExitPromptPauseMs);
  }
  EXPECT_EQ(backend.script.size(), 1u) << "one key taken";
  EXPECT_EQ(backend.output, kReport + kPromptLine + "\r\n");
  EXPECT_FALSE(backend.display_open);
  EXPECT_TRUE(run_state().console_text.empty());
}

TEST_F(ExitPromptTest, KeyPressedDuringThePauseIsDiscarded) {
  // The key arrives at the next pump, which falls in the pause before the prompt listens. It is
  // thrown away, so the wait still rests once and needs the 'k'.
  backend.timed_events.emplace(backend.pumps + 1, KeyEvent{'p', 0x19});
  backend.type("k");
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(backend.snapshots.size(), 1u);
  EXPECT_TRUE(backend.script.empty());
}

TEST_F(ExitPromptTest, APointerPressAnswersThePrompt) {
  backend.script.push_back({PointerPress{250, 150}});
  backend.type("z");
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(backend.snapshots.size(), 1u);
  EXPECT_EQ(backend.script.size(), 1u) << "the press, and only it, was taken";
  EXPECT_EQ(backend.output, kReport + kPromptLine + "\r\n");
}

TEST_F(ExitPromptTest, ClosingTheWindowAnswersThePrompt) {
  // No script step is given: the window closes as soon as the prompt waits, and that counts as the
  // answer.
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(backend.snapshots.size(), 1u);
  EXPECT_TRUE(keyboard_state().close_requested);
  EXPECT_EQ(backend.output, kReport + kPromptLine + "\r\n");
  EXPECT_FALSE(backend.display_open);
}

TEST_F(ExitPromptTest, RedirectionLeavesThePromptOut) {
  struct Case {
    bool input_redirected, output_redirected;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    // The previous case ended its run and closed the window, so each case starts a new one. The
    // backend is the same object, hence its records are emptied by hand. The redirection flags
    // belong to the run and are therefore set after the restart.
    SetUp();
    backend.snapshots.clear();
    backend.output.clear();
    backend.slept_ms = 0;
    backend.script.clear();
    backend.type("k");
    run_state().input_redirected = c.input_redirected;
    run_state().output_redirected = c.output_redirected;
    EXPECT_EQ(raise_overflow(), 0);
    EXPECT_EQ(backend.output, kReport);
    EXPECT_TRUE(backend.snapshots.empty());
    EXPECT_EQ(backend.slept_ms, 0u);
    // The scripted key is still there: with input or output redirected there is neither a pause
    // nor a wait.
    EXPECT_EQ(backend.script.size(), 1u);
    EXPECT_FALSE(backend.display_open);
  }
}

TEST_F(ExitPromptTest, WithoutAWindowTheKeyComesFromTheTerminal) {
  start_afresh();  // text mode: no window was opened
  backend.input = "qr";
  backend.type("k");
  EXPECT_EQ(raise_overflow(), 0);
  EXPECT_EQ(backend.output, kReport + kPromptLine + "\r\n");
  // Just the 'q' was read from the terminal; the 'r' remains, and the window's key wait was not
  // entered.
  EXPECT_EQ(backend.input_position, 1u);
  EXPECT_TRUE(backend.snapshots.empty());
  EXPECT_EQ(backend.console_text, "") << "nothing to draw over";
}

TEST_F(ExitPromptTest, NormalEndShowsNoPrompt) {
  run_state().error_number = numeric::kOverflow;  // cleared by end_program
  backend.type("k");
  try {
    // Leaves by throwing RunEnded. The error number set above would bring up a report and prompt
    // if it were not cleared first.
    end_program();
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  EXPECT_EQ(backend.output, "");
  EXPECT_EQ(backend.script.size(), 1u);
  EXPECT_FALSE(backend.display_open);
}

}  // namespace
}  // namespace velmyr::screen
