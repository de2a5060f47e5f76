#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numeric/error_reports.h"
#include "support/whole_program.h"

namespace velmyr::screen {
namespace {

// The key poll in a whole run: the ends that only a running explorer reaches.
class KeyPollingRun : public velmyr::testing::ProgramTest {};

TEST_F(KeyPollingRun, ClosingTheWindowEndsTheRunWhileRedirectedInputIsSilent) {
  front_end.input_terminal = false;
  front_end.input_stays_open = true;
  front_end.close_at_pump = 500;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(front_end.output, "");
  EXPECT_EQ(machine().lifecycle.error_number, 0);
  EXPECT_FALSE(front_end.display_open);
  EXPECT_GT(front_end.input_timeouts, 0u) << "the byte was waited for in slices";
  EXPECT_GT(front_end.presents, 1u) << "the window stayed current while no byte came";
}

// A display lost under the run ends it as a screen service that cannot do its work: the report where
// the run was, the exit prompt answered from the terminal, and exit code 0.
TEST_F(KeyPollingRun, ALostDisplayEndsTheRunWithAReport) {
  struct Case {
    const char* name;
    bool input_terminal;
    std::uint64_t lost_at_pump;
    std::string output;
  };
  const std::string prompt = "\r\nHit any key to return to system\r\n";
  const Case cases[] = {
      {"during the first picture", true, 3,
       "\r\nIllegal function call in module VELMYR   at address 1100:0002\r\n" + prompt},
      {"while the explorer rests", true, 50000,
       "\r\nIllegal function call in module VELMYR   at address 1000:0004\r\n" + prompt},
      {"with keys from a silent pipe", false, 3,
       "\r\nIllegal function call in module VELMYR   at address 1100:0002\r\n"},
  };
  for (const Case& c : cases) {
    start_afresh();
    front_end = velmyr::testing::HeadlessFrontEnd{};
    front_end.input_terminal = c.input_terminal;
    front_end.input_stays_open = !c.input_terminal;
    front_end.input = c.input_terminal ? "k" : "";
    front_end.close_when_script_ends = false;
    front_end.lose_display_at_pump = c.lost_at_pump;
    EXPECT_EQ(run(), 0) << c.name;
    EXPECT_EQ(front_end.output, c.output) << c.name;
    EXPECT_EQ(machine().lifecycle.error_number, numeric::kIllegalFunctionCall) << c.name;
    EXPECT_FALSE(front_end.break_disabled) << c.name << ": the break setting is put back";
  }
}

}  // namespace
}  // namespace velmyr::screen
