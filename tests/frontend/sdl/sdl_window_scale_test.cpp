/*
 * Checks how the VELMYR_SCALE text and the largest scale that fits the display combine into a
 * window scale and an optional one-line notice. A missing or empty setting gives the default of 3,
 * a malformed or out-of-range one gives the same default plus a notice, and the result is then cut
 * to what fits. The cut is reported when it overrides an accepted setting, but not when it lowers
 * the default.
 */
#include "frontend/sdl/sdl_window_scale.h"

#include <gtest/gtest.h>

namespace velmyr::frontend {
namespace {

// Middle part of the rejection notice, from just after the quoted value up to the number of the
// scale used instead. The tests append that number themselves, so the wording here must match the
// notice exactly, spaces included.
const char* const kRule = " was not used: the scale must be a whole number from 1 to 16; scale ";

TEST(WindowScale, FromSettingOnALargeDisplay) {
  struct Case {
    std::optional<std::string> setting;
    int scale;
    bool rejected;
  };
  const Case cases[] = {
      {std::nullopt, 3, false},
      {"", 3, false},
      {"1", 1, false},
      {"2", 2, false},
      {"3", 3, false},
      {"9", 9, false},
      {"16", 16, false},
      {"04", 4, false},
      {"0", 3, true},
      {"00", 3, true},
      {"17", 3, true},
      {"99", 3, true},
      {"100", 3, true},
      {"-1", 3, true},
      {"+4", 3, true},
      {" 4", 3, true},
      {"4 ", 3, true},
      {"4x", 3, true},
      {"3abc", 3, true},
      {"x4", 3, true},
      {"abc", 3, true},
      {"2.5", 3, true},
      {"99999999999999999999", 3, true},
      {std::string("\xff\x01", 2), 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting.value_or("<unset>"));
    // A fitting scale of 16 equals the top of the accepted range, so the display cuts nothing here
    // and the rows show the parsing alone.
    const WindowScale s = window_scale(c.setting, 16);
    EXPECT_EQ(s.scale, c.scale);
    EXPECT_EQ(s.notice.empty(), !c.rejected) << s.notice;
    if (c.rejected) {
      EXPECT_NE(s.notice.find(kRule + std::to_string(c.scale) + " is used instead"), std::string::npos)
          << s.notice;
      EXPECT_EQ(s.notice.find('\n'), std::string::npos);
    }
  }
}

TEST(WindowScale, RejectedValuesAreQuotedReadablyInOneShortLine) {
  EXPECT_EQ(window_scale("3abc", 16).notice,
            std::string("velmyr: VELMYR_SCALE=\"3abc\"") + kRule + "3 is used instead");
  // The doubled backslashes expect the two raw bytes to appear as the printable text \xFF and
  // \x01, which keeps control bytes out of the notice.
  EXPECT_EQ(window_scale(std::string("\xff\x01", 2), 16).notice,
            std::string("velmyr: VELMYR_SCALE=\"\\xFF\\x01\"") + kRule + "3 is used instead");
  // An overlong value must not flood the notice: its first digits are quoted, followed by its full
  // length in bytes.
  const WindowScale huge = window_scale(std::string(100000, '7'), 16);
  EXPECT_EQ(huge.scale, 3);
  EXPECT_EQ(huge.notice, std::string("velmyr: VELMYR_SCALE=\"77777777777777777777... (100000 bytes)\"") +
                             kRule + "3 is used instead");
}

TEST(WindowScale, CutToTheDisplay) {
  struct Case {
    std::optional<std::string> setting;
    int fitting;
    int scale;
    const char* notice;
  };
  // A fitting scale of 0 means the size is unknown and cuts nothing, so the default 3 stays. "8"
  // with 3 fitting is a valid number that gets cut, so the notice speaks of the display. "0" with
  // 2 fitting is rejected, and its default 3 is then lowered to 2 within the same notice.
  const Case cases[] = {
      {std::nullopt, 2, 2, ""},
      {std::nullopt, 1, 1, ""},
      {std::nullopt, 0, 3, ""},  // display size unknown
      {"2", 2, 2, ""},
      {"8", 3, 3,
       "velmyr: VELMYR_SCALE=8 makes the window larger than the display; scale 3, the largest that fits, is "
       "used "
       "instead"},
      {"0", 2, 2,
       "velmyr: VELMYR_SCALE=\"0\" was not used: the scale must be a whole number from 1 to 16; scale 2 is "
       "used instead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting.value_or("<unset>") + " fitting " + std::to_string(c.fitting));
    const WindowScale s = window_scale(c.setting, c.fitting);
    EXPECT_EQ(s.scale, c.scale);
    EXPECT_EQ(s.notice, c.notice);
  }
}

// The smaller of width / 320 and height / 200, both rounded down, decides: 1920 x 1080 gives 6 and
// 5, so 5. A display of 200 x 100 would give 0 but must give 1, because window_scale takes 0 as an
// unknown size.
TEST(WindowScale, LargestFittingScale) {
  EXPECT_EQ(largest_fitting_scale(1024, 768), 3);
  EXPECT_EQ(largest_fitting_scale(1920, 1080), 5);
  EXPECT_EQ(largest_fitting_scale(3840, 2160), 10);
  EXPECT_EQ(largest_fitting_scale(640, 400), 2);
  EXPECT_EQ(largest_fitting_scale(639, 400), 1);
  EXPECT_EQ(largest_fitting_scale(200, 100), 1);
}

}  // namespace
}  // namespace velmyr::frontend
