/*
 * Checks the bytes a failing run writes and the exit code it ends with, for numbered, fatal and
 * start-up errors. error_report is compared as a plain function of number and location; the other
 * tests raise an error inside exit_code_of, which turns the end of the run into a return value,
 * and then read the front end and the lifecycle record. The place in a report comes from the
 * current ProcedureScope and call_site, so both are set before raise_error is called. The loops
 * that raise errors build a fresh machine and front end for each case, so that no case sees the
 * leftovers of another.
 */
#include <gtest/gtest.h>

#include <string>

#include "numeric/code_location.h"
#include "numeric/error_reports.h"
#include "screen/run_start_end.h"
#include "support/screen_test.h"

namespace velmyr::numeric {
namespace {

using velmyr::testing::ScreenTest;

// Includes the line end that follows the answering key, because the tests compare the output after
// the run has ended.
const std::string kPrompt = "\r\nHit any key to return to system\r\n";

class ErrorReportTest : public ScreenTest {
 protected:
  // Calls f, which must end the run; returns its exit code.
  template <class F>
  int exit_code_of(F&& f) {
    const int exit_code = screen::exit_code_after(machine(), f);
    // -1 means that f came back without ending the run. ADD_FAILURE records this and goes on, so
    // the caller still receives -1 and its own comparison with 0 or 255 fails as well.
    if (exit_code == -1) ADD_FAILURE() << "the call did not end the run";
    return exit_code;
  }
};

TEST_F(ErrorReportTest, ReportBytesAsTable) {
  struct Case {
    std::uint16_t number;
    CodeLocation location;
    std::string expected;
  };
  const std::string at = " in module VELMYR   at address ";
  // The numbers above 9000h sit on both sides of each change of form: 93FFh is the last with " in
  // ", 9400h the first without it, 97FFh the last with an address and 9800h the first with none.
  // Keep both neighbours when a group changes.
  const Case cases[] = {
      {6, {0x1000, 0x000A}, "\r\nOverflow" + at + "1000:000A\r\n"},
      {5, {0x1100, 0x0001}, "\r\nIllegal function call" + at + "1100:0001\r\n"},
      {9, {0x1300, 0x0004}, "\r\nSubscript out of range" + at + "1300:0004\r\n"},
      {11, {0x1400, 0x0002}, "\r\nDivision by zero" + at + "1400:0002\r\n"},
      {7, {0x1000, 0x0001}, "\r\nOut of memory" + at + "1000:0001\r\n"},
      {14, {0x1500, 0x0019}, "\r\nOut of string space" + at + "1500:0019\r\n"},
      {16, {0x1500, 0x0003}, "\r\nString formula too complex" + at + "1500:0003\r\n"},
      // Codes without an entry, and numbers outside every group.
      {1, {0x1000, 0x0004}, "\r\nUnprintable error" + at + "1000:0004\r\n"},
      {8, {0x1000, 0x0004}, "\r\nUnprintable error" + at + "1000:0004\r\n"},
      {12, {0x1000, 0x0004}, "\r\nUnprintable error" + at + "1000:0004\r\n"},
      {255, {0x1000, 0x0004}, "\r\nUnprintable error" + at + "1000:0004\r\n"},
      {0x1234, {0x1000, 0x0004}, "\r\nUnprintable error" + at + "1000:0004\r\n"},
      // Leading zeros and upper-case digits.
      {6, {0x0000, 0x00A4}, "\r\nOverflow" + at + "0000:00A4\r\n"},
      {6, {0xBEEF, 0xF00D}, "\r\nOverflow" + at + "BEEF:F00D\r\n"},
      // Fatal run-time errors keep the full location; from 9400h the " in " goes.
      {0x9000, {0x1000, 0x0002}, "\r\nString space corrupt" + at + "1000:0002\r\n"},
      {0x9007, {0x0000, 0x0000}, "\r\nOut of stack space" + at + "0000:0000\r\n"},
      {0x93FF, {0x1000, 0x0002}, "\r\nUnprintable error" + at + "1000:0002\r\n"},
      {0x9400, {0x1000, 0x0002}, "\r\nUnprintable errormodule VELMYR   at address 1000:0002\r\n"},
      {0x97FF, {0x1000, 0x0002}, "\r\nUnprintable errormodule VELMYR   at address 1000:0002\r\n"},
      // Start-up errors carry no location.
      {0x9800, {0x1000, 0x0002}, "\r\nRequires DOS 2.10 or later\r\n"},
      {0x9802, {0x1000, 0x0002}, "\r\nOut of memory\r\n"},
      {0x98FF, {0x1000, 0x0002}, "\r\nUnprintable error\r\n"},
  };
  for (const Case& c : cases) {
    front_end.output.clear();
    EXPECT_EQ(error_report(c.number, c.location), c.expected) << std::hex << c.number;
  }
}

// raise_error as the failure cases meet it, with the console as it was found at start.
TEST_F(ErrorReportTest, RaiseErrorAsTable) {
  struct Case {
    const char* name;
    std::uint16_t number;
    // Unit and site together give the address: main_program with site 10 prints as 1000:000A, and
    // status_panel with site 12 as 1500:000C.
    CodeUnit unit;
    std::uint16_t site;
    // One redirected side is enough to leave the prompt out, so each is also tried alone.
    bool input_redirected, output_redirected;
    std::string report;
    // False for the start-up errors too, although nothing is redirected in those cases.
    bool prompt;
  };
  const std::string at = " in module VELMYR   at address ";
  const Case cases[] = {
      {"overflow in the main loop", 6, CodeUnit::main_program, 10, false, false,
       "\r\nOverflow" + at + "1000:000A\r\n", true},
      {"overflow in a render", 6, CodeUnit::render_frame, 1, false, false,
       "\r\nOverflow" + at + "1100:0001\r\n", true},
      {"output redirected", 6, CodeUnit::main_program, 9, false, true, "\r\nOverflow" + at + "1000:0009\r\n",
       false},
      {"input redirected", 6, CodeUnit::main_program, 9, true, false, "\r\nOverflow" + at + "1000:0009\r\n",
       false},
      {"both redirected", 11, CodeUnit::palette_ramp, 2, true, true,
       "\r\nDivision by zero" + at + "1400:0002\r\n", false},
      {"code 1", 1, CodeUnit::status_panel, 12, false, false, "\r\nUnprintable error" + at + "1500:000C\r\n",
       true},
      {"code 8", 8, CodeUnit::pan_view, 3, false, false, "\r\nUnprintable error" + at + "1300:0003\r\n",
       true},
      {"code 12", 12, CodeUnit::render_rect, 1, true, true, "\r\nUnprintable error" + at + "1200:0001\r\n",
       false},
      {"fatal run-time error", 0x9007, CodeUnit::main_program, 0, false, false,
       "\r\nOut of stack space" + at + "1000:0000\r\n", true},
      {"start-up error", 0x9800, CodeUnit::main_program, 1, false, false,
       "\r\nRequires DOS 2.10 or later\r\n", false},
      {"start-up out of memory", 0x9802, CodeUnit::main_program, 1, false, false, "\r\nOut of memory\r\n",
       false},
  };
  for (const Case& c : cases) {
    start_afresh();
    // Assignment resets the front end in place, so whatever refers to this object keeps referring
    // to it.
    front_end = velmyr::testing::HeadlessFrontEnd{};
    // Opens the display, without which the closing check on display_open would prove nothing.
    enter_graphics_mode();
    screen::Lifecycle& r = machine().lifecycle;
    r.input_redirected = c.input_redirected;
    r.output_redirected = c.output_redirected;
    front_end.type("k");  // the key that answers the prompt, when there is one
    const int exit_code = exit_code_of([&] {
      const ProcedureScope scope{c.unit};
      // Set inside the scope, so that it counts as a site of c.unit; leaving the scope puts the
      // earlier place back.
      location_state().call_site = c.site;
      raise_error(c.number);
    });
    EXPECT_EQ(exit_code, 0) << c.name;
    EXPECT_EQ(r.error_number, c.number) << c.name;
    // The prompt shows in three ways that must agree: its text in the output, the single scripted
    // key being used up, and time spent asleep.
    EXPECT_EQ(front_end.output, c.report + (c.prompt ? kPrompt : "")) << c.name;
    EXPECT_EQ(front_end.script.empty(), c.prompt) << c.name << ": the prompt takes the key, and only it";
    EXPECT_EQ(front_end.slept_ms != 0, c.prompt) << c.name;
    EXPECT_FALSE(front_end.display_open) << c.name;
  }
}

TEST_F(ErrorReportTest, LocationIsTakenWhereTheFailingCallWasMade) {
  // A procedure that returned puts its caller's place back; the report names the caller's site.
  front_end.output_terminal = false;
  machine().lifecycle.output_redirected = true;
  const int exit_code = exit_code_of([] {
    const ProcedureScope main_scope{CodeUnit::main_program};
    location_state().call_site = 3;
    {
      // This scope sets site 2 and ends before the error is raised. If its end did not restore the
      // caller's place, the report would read 1100:0002 or 1000:0002 instead of 1000:0003.
      const ProcedureScope render{CodeUnit::render_frame};
      location_state().call_site = 2;
    }
    raise_error(kOverflow);
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(front_end.output, "\r\nOverflow in module VELMYR   at address 1000:0003\r\n");
  EXPECT_EQ(location_state().code_unit, 0);  // unwinding left every procedure
}

TEST_F(ErrorReportTest, FatalReportsEndWithExitCode255AndNoPrompt) {
  struct Case {
    std::uint8_t n;
    std::string expected;
  };
  // Known numbers print an R code, a text line and a closing line end; number 1 has no entry and
  // gets neither the code nor the line end.
  const Case cases[] = {
      {kStackOverflowFatal, "\r\nrun-time error R6000\r\n- stack overflow\r\n"},
      {kFloatingPointNotLoaded, "\r\nrun-time error R6002\r\n- floating point not loaded\r\n"},
      {kIntegerDivideByZeroFatal, "\r\nrun-time error R6003\r\n- integer divide by 0\r\n"},
      {1, "\r\nrun-time error Unprintable error"},
  };
  for (const Case& c : cases) {
    // The run must end the same way whether or not a display was ever opened.
    for (bool display_used : {false, true}) {
      start_afresh();
      front_end = velmyr::testing::HeadlessFrontEnd{};
      front_end.type("k");
      if (display_used) enter_graphics_mode();
      EXPECT_EQ(exit_code_of([&] { raise_fatal_error(c.n); }), 255) << int{c.n};
      EXPECT_EQ(front_end.output, c.expected) << int{c.n};
      // A fatal error leaves the lifecycle's error number at 0, unlike raise_error, which stores
      // its number there.
      EXPECT_EQ(machine().lifecycle.error_number, 0);
      EXPECT_EQ(front_end.script.size(), 1u) << "no prompt";
      EXPECT_FALSE(front_end.display_open);
    }
  }
}

TEST_F(ErrorReportTest, StartUpErrorPutsBackWhatStartUpChanged) {
  // The value of this variable turns up as the first line of the output, ahead of the report,
  // which is why the expected text begins with x and a line end.
  front_end.environment_variables["NO87"] = "x";
  screen::start_up(machine());
  // Stops the test here if start-up did not disable the break key, since the later check that it
  // is enabled again would then pass for no reason.
  ASSERT_TRUE(front_end.break_disabled);
  EXPECT_EQ(exit_code_of([] { raise_error(kRequiresDos210); }), 0);
  EXPECT_EQ(front_end.output, "x\r\n\r\nRequires DOS 2.10 or later\r\n");
  EXPECT_FALSE(front_end.break_disabled);
  // No wait for a key took place, in keeping with the missing prompt.
  EXPECT_EQ(front_end.idle_waits, 0u);
}

}  // namespace
}  // namespace velmyr::numeric
