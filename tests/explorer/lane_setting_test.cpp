/*
 * Checks how the VELMYR_LANES setting picks the kind of arithmetic lanes, first in
 * parse_lane_setting alone and then in a whole run that finds it in the environment. The exact
 * text "off" selects the integer lanes; an unset variable keeps the lanes the caller offers, and
 * so does a refused text, which also yields a message.
 */
#include "explorer/lane_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric/numeric_context.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using numeric::fma_lanes::LaneKind;

const std::string kRefusal = "velmyr: VELMYR_LANES must be off; ignored";

TEST(LaneSetting, OffIsTakenAndEverythingElseRefused) {
  struct Case {
    std::optional<std::string> text;
    LaneKind lanes;
    bool refused;
  };
  // Case, spaces and length all count. The four-byte text "off\0" is refused too, though a
  // comparison that stopped at the null would take it for "off".
  const Case cases[] = {
      {std::nullopt, LaneKind::sse2, false}, {"off", LaneKind::integer, false},
      {"", LaneKind::sse2, true},            {"OFF", LaneKind::sse2, true},
      {"off ", LaneKind::sse2, true},        {" off", LaneKind::sse2, true},
      {"on", LaneKind::sse2, true},          {"0", LaneKind::sse2, true},
      {std::string("off\0", 4), LaneKind::sse2, true},
      {std::string(100000, 'o'), LaneKind::sse2, true},
  };
  for (const Case& c : cases) {
    const LaneSetting s =
        parse_lane_setting(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt, LaneKind::sse2);
    // Cut to 12 characters, so that a failure of the 100000-character case stays readable.
    const std::string shown = c.text ? "\"" + c.text->substr(0, 12) + "\"" : "unset";
    EXPECT_EQ(s.lanes, c.lanes) << shown;
    EXPECT_EQ(s.refusal.has_value(), c.refused) << shown;
    if (s.refusal) {
      EXPECT_EQ(*s.refusal, kRefusal) << shown;
    }
  }
}

// The program reads the variable as it starts and refuses a bad value on standard error alone.
TEST(LaneSettingAtStart, TheRunTakesTheSettingOrRefusesItOnStandardError) {
  struct Case {
    std::optional<std::string> text;
    LaneKind lanes;
    std::string diagnostics;
  };
  // The best kind depends on the machine running the test, so it is asked for and not written
  // down.
  const LaneKind best = numeric::fma_lanes::best_lane_kind();
  for (const Case& c : {Case{std::nullopt, best, ""}, Case{"off", LaneKind::integer, ""},
                        Case{"fast", best, kRefusal + "\n"}}) {
    velmyr::testing::HeadlessFrontEnd backend;
    const auto program = velmyr::testing::fresh_run(backend);
    // A run made earlier in the process may have left other lanes; the setting decides.
    numeric::arithmetic_state().lanes = c.lanes == LaneKind::integer ? best : LaneKind::integer;
    if (c.text) backend.environment_variables["VELMYR_LANES"] = *c.text;
    explorer::run_program(*program);
    const std::string shown = c.text ? *c.text : "unset";
    EXPECT_EQ(numeric::arithmetic_state().lanes, c.lanes) << shown;
    EXPECT_EQ(backend.diagnostics, c.diagnostics) << shown;
    EXPECT_EQ(backend.output, "");
  }
}

}  // namespace
}  // namespace velmyr::explorer
