#include "frontend/sdl/sdl_window_scale.h"

#include <gtest/gtest.h>

namespace velmyr::frontend {
namespace {

TEST(WindowScale, FromSetting) {
  struct Case {
    std::optional<std::string> setting;
    int scale;
  };
  const Case cases[] = {
      {std::nullopt, 3}, {"", 3},
      {"1", 1},          {"2", 2},
      {"3", 3},          {"9", 9},
      {"16", 16},        {"04", 4},
      {"0", 3},          {"00", 3},
      {"17", 3},         {"99", 3},
      {"100", 3},        {"-1", 3},
      {"+4", 3},         {" 4", 3},
      {"4 ", 3},         {"4x", 3},
      {"x4", 3},         {"abc", 3},
      {"2.5", 3},        {"99999999999999999999", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(window_scale(c.setting), c.scale) << c.setting.value_or("<unset>");
}

}  // namespace
}  // namespace velmyr::frontend
