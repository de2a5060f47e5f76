/*
 * Checks the blue ramp that apply_palette_ramp writes for an iteration limit. Entries 0 to the
 * limit rise from black to full or nearly full blue, the entry after them is black, and those
 * above keep what they held. The tests write through ramp() and read back from the machine's
 * palette.
 */
#include "explorer/palette_ramp.h"

#include <gtest/gtest.h>

#include <set>

#include "support/backends.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::ProgramTest;

class PaletteRampTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    enter_graphics_mode();
  }
  // Takes limits from 1 to 254: the black entry at limit + 1 must still lie within the 256
  // colours.
  void ramp(int limit) {
    view().limit = static_cast<std::int16_t>(limit);
    explorer::apply_palette_ramp(machine(), view().limit);
  }
  int blue(int i) { return screen().palette[static_cast<std::size_t>(i)].blue; }
};

TEST_F(PaletteRampTest, StartLimitLevels) {
  ramp(15);
  // Each level is 63 * i / 15 rounded down, such as 63 * 14 / 15 = 58.8, giving 58. The top entry
  // is the exception, at 62 where the integer rule gives 63.
  const int expected[16] = {0, 4, 8, 12, 16, 21, 25, 29, 33, 37, 42, 46, 50, 54, 58, 62};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(blue(i), expected[i]) << i;
    EXPECT_EQ(screen().palette[static_cast<std::size_t>(i)].red, 0);
    EXPECT_EQ(screen().palette[static_cast<std::size_t>(i)].green, 0);
  }
  EXPECT_EQ(screen().palette[16], (screen::PaletteColour{0, 0, 0}));
  for (int i = 17; i < 256; ++i)
    EXPECT_EQ(screen().palette[static_cast<std::size_t>(i)],
              screen::default_palette()[static_cast<std::size_t>(i)]);
}

TEST_F(PaletteRampTest, EveryLimitFollowsTheIntegerRuleButForTheListedTops) {
  // For these limits the top entry comes out as 62, one below the integer rule, and the same list
  // holds for each backend in the loop.
  const std::set<int> low_tops = {11,  15,  22,  27,  30,  44,  53,  54,  60,  69,  75,  81,
                                  87,  88,  89,  106, 108, 115, 120, 121, 125, 138, 145, 150,
                                  162, 174, 176, 178, 195, 212, 216, 221, 230, 240, 242, 250};
  for (numeric::Backend arithmetic : velmyr::testing::kBackends) {
    numeric::arithmetic_state().backend = arithmetic;
    for (int limit = 1; limit <= 254; ++limit) {
      ramp(limit);
      for (int i = 0; i < limit; ++i) ASSERT_EQ(blue(i), 63 * i / limit) << limit << " " << i;
      EXPECT_EQ(blue(limit), low_tops.count(limit) ? 62 : 63) << "limit " << limit;
      EXPECT_EQ(blue(limit + 1), 0);
    }
  }
}

TEST_F(PaletteRampTest, LoweringTheLimitLeavesTheOldRampAbove) {
  ramp(20);
  ramp(15);
  EXPECT_EQ(blue(16), 0);
  // Left from the first ramp: entry 17 still holds 63 * 17 / 20 = 53. The second ramp wrote
  // nothing above its black entry, 16.
  for (int i = 17; i <= 20; ++i) EXPECT_EQ(blue(i), 63 * i / 20) << i;
  EXPECT_EQ(blue(21), 0);
}

TEST_F(PaletteRampTest, LimitOneAndTwoFiftyFour) {
  ramp(1);
  EXPECT_EQ(blue(0), 0);
  EXPECT_EQ(blue(1), 63);
  EXPECT_EQ(blue(2), 0);
  ramp(254);
  EXPECT_EQ(blue(254), 63);
  EXPECT_EQ(blue(255), 0);
}

}  // namespace
}  // namespace velmyr::explorer
