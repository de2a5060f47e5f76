/*
 * Checks how the number of render workers is chosen, first in the parser alone and then through a
 * whole program run. The parser takes the variable's text and a default, and gives back a worker
 * count with an optional refusal message. In a run, the default comes from the processor count
 * that the front end reports, and a refusal goes to diagnostics while output stays empty.
 */
#include "explorer/thread_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "explorer/render_pool.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

// No accepted value below equals 7, so a count of 7 can only be the default.
constexpr int kDefault = 7;
const std::string kRefusal = "velmyr: VELMYR_THREADS must be a whole number from 1 to 256; using 7";

TEST(ThreadSetting, WholeNumbersFromOneTo256AreTakenAndEverythingElseRefused) {
  struct Case {
    std::optional<std::string> text;
    int workers;
    bool refused;
  };
  // Unset is no mistake and gives the default silently. The values with 100000 digits fit no
  // integer type, so they must be refused, not wrapped round into range. "4\0" is built with its
  // length, because a reader that stops at the NUL would take it for 4.
  const Case cases[] = {
      {std::nullopt, kDefault, false},
      {"1", 1, false},
      {"2", 2, false},
      {"15", 15, false},
      {"256", 256, false},
      {"0004", 4, false},
      {"0", kDefault, true},
      {"-1", kDefault, true},
      {"3abc", kDefault, true},
      {"257", kDefault, true},
      {std::string(100000, '9'), kDefault, true},
      {"1" + std::string(99999, '0'), kDefault, true},
      {"", kDefault, true},
      {std::string("\xff\x01\x80", 3), kDefault, true},
      {std::string("4\0", 2), kDefault, true},
      {" 4", kDefault, true},
      {"4 ", kDefault, true},
      {"+4", kDefault, true},
      {"4.0", kDefault, true},
      {"0x10", kDefault, true},
  };
  for (const Case& c : cases) {
    const ThreadSetting s =
        parse_thread_setting(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt, kDefault);
    // Failure messages show at most 12 characters, which keeps the 100000-digit values readable.
    const std::string shown = c.text ? "\"" + c.text->substr(0, 12) + "\"" : "unset";
    EXPECT_EQ(s.workers, c.workers) << shown;
    EXPECT_EQ(s.refusal.has_value(), c.refused) << shown;
    if (s.refusal) {
      EXPECT_EQ(*s.refusal, kRefusal) << shown;
    }
  }
}

// The program reads the variable as it starts and refuses a bad value on standard error alone.
TEST(ThreadSettingAtStart, TheRunTakesTheSettingOrRefusesItOnStandardError) {
  // The console says how many processors the process may use; the default is one worker each.
  struct Case {
    std::optional<std::string> text;
    int processors;
    int workers;
    std::string diagnostics;
  };
  const std::string refusal = "velmyr: VELMYR_THREADS must be a whole number from 1 to 256; using ";
  // A processor count of 300 is cut to the maximum, but an explicit 16 on 2 processors stands: the
  // processor count shapes only the default.
  for (const Case& c :
       {Case{"3", 5, 3, ""}, Case{"many", 5, 5, refusal + "5\n"}, Case{std::nullopt, 5, 5, ""},
        Case{std::nullopt, 1, 1, ""}, Case{"0", 1, 1, refusal + "1\n"},
        Case{std::nullopt, 300, kMaxRenderWorkers, ""}, Case{"16", 2, 16, ""}}) {
    velmyr::testing::HeadlessFrontEnd front_end;
    const auto program = velmyr::testing::fresh_run(front_end);
    // No case expects 2 workers, so a run that failed to apply its setting would be noticed.
    set_render_workers(program->explorer.render_pool, 2);
    front_end.processor_count = c.processors;
    if (c.text) front_end.environment_variables["VELMYR_THREADS"] = *c.text;
    explorer::run_program(*program);
    const std::string shown = c.text ? *c.text : "unset";
    EXPECT_EQ(render_workers(program->explorer.render_pool), c.workers)
        << shown << ", " << c.processors << " processors";
    EXPECT_EQ(front_end.diagnostics, c.diagnostics) << shown;
    EXPECT_EQ(front_end.output, "");
  }
}

}  // namespace
}  // namespace velmyr::explorer
