#include <gtest/gtest.h>

#include <string>

#include "explorer/view_state.h"
#include "support/whole_program.h"

namespace velmyr::numeric {
namespace {

using velmyr::testing::ProgramTest;

// Repeated zooming in one direction drives a value of the view beyond the binary64 range: zooming
// out, the corner pixel's first update overflows inside the render; zooming in, the zoom itself does,
// in the main loop.
struct ZoomCase {
  const char* name;
  char key;
  std::uint8_t scan_code;
  int presses_to_fail;
  std::string report;
};

const std::string kAt = " in module VELMYR   at address ";
const ZoomCase kZoomCases[] = {
    {"zoom out", '-', 0x0C, 511, "\r\nOverflow" + kAt + "1100:0001\r\n"},
    {"zoom in", '+', 0x4E, 1018, "\r\nOverflow" + kAt + "1000:0009\r\n"},
};

class ErrorReportWholeProgramTest : public ProgramTest {};

TEST_F(ErrorReportWholeProgramTest, RedirectedZoomingEndsWithTheReportAlone) {
  for (const ZoomCase& c : kZoomCases) {
    for (int presses : {c.presses_to_fail - 1, c.presses_to_fail}) {
      start_afresh();
      front_end = velmyr::testing::HeadlessFrontEnd{};
      front_end.input_terminal = front_end.output_terminal = false;
      // Each render stops at its first poll, which takes the byte after the key.
      front_end.input = "x";
      for (int i = 0; i < presses; ++i) front_end.input += std::string{c.key, 'x'};
      EXPECT_EQ(run(), 0) << c.name << " " << presses;
      // With standard output redirected the status panel's text goes there too; the report follows it.
      const bool fails = presses == c.presses_to_fail;
      const std::string& out = front_end.output;
      EXPECT_EQ(out.find("Overflow") != std::string::npos, fails) << c.name << " " << presses;
      EXPECT_EQ(out.find("Hit any key"), std::string::npos) << c.name;
      if (fails) {
        ASSERT_GE(out.size(), c.report.size());
        EXPECT_EQ(out.substr(out.size() - c.report.size()), c.report) << c.name;
        EXPECT_EQ(out.find("Overflow"), out.size() - c.report.size() + 2) << c.name << ": one report";
      }
      EXPECT_EQ(front_end.idle_waits, 0u) << c.name << ": no prompt, no wait";
      EXPECT_EQ(front_end.slept_ms, 0u);
      EXPECT_FALSE(front_end.display_open);
      EXPECT_FALSE(front_end.break_disabled);
    }
  }
}

TEST_F(ErrorReportWholeProgramTest, ConsoleZoomingEndsWithReportPromptAndKey) {
  for (const ZoomCase& c : kZoomCases) {
    start_afresh();
    front_end = velmyr::testing::HeadlessFrontEnd{};
    screen::push_key_event(machine().keyboard, {'x', 0x2D});  // stops the first picture at once
    for (int i = 0; i < c.presses_to_fail; ++i)
      front_end.script.push_back(
          {screen::KeyEvent{static_cast<std::uint8_t>(c.key), c.scan_code}, screen::KeyEvent{'x', 0x2D}});
    front_end.type("k");  // answers the prompt
    front_end.type("\x1b");
    EXPECT_EQ(run(), 0) << c.name;
    EXPECT_EQ(front_end.output, c.report + "\r\nHit any key to return to system\r\n") << c.name;
    EXPECT_EQ(front_end.console_text, front_end.output) << c.name << ": drawn over the picture too";
    EXPECT_EQ(front_end.script.size(), 1u) << c.name << ": the prompt took exactly one key";
    EXPECT_EQ(machine().lifecycle.error_number, kOverflow);
    EXPECT_FALSE(front_end.display_open);
    EXPECT_FALSE(front_end.break_disabled);
  }
}

}  // namespace
}  // namespace velmyr::numeric
