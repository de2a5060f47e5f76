/*
 * Checks how display settings turn into a list of SDL video drivers to try, and into the sentence
 * shown when no display could be used. Both tests walk a table of rows, with the settings written
 * in the order SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY and nullopt standing for an unset
 * variable. An empty DISPLAY counts as unset in both tables, so the two functions have to agree on
 * that.
 */
#include "frontend/sdl/sdl_video_driver.h"

#include <gtest/gtest.h>

namespace velmyr::frontend {
namespace {

// The expected "x11,wayland" agrees with the order here. The last four entries have to stay out of
// the result unless the user's choice names one of them.
const std::vector<std::string> kLinuxDrivers = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};

TEST(VideoDriverList, FromEnvironment) {
  struct Case {
    const char* name;
    std::vector<std::string> built_in;
    DisplaySettings settings;
    std::string list;
  };
  const Case cases[] = {
      {"nothing named, nothing tried", kLinuxDrivers, {}, ""},
      {"X display", kLinuxDrivers, {std::nullopt, ":0", std::nullopt}, "x11"},
      {"Wayland display", kLinuxDrivers, {std::nullopt, std::nullopt, "wayland-0"}, "wayland"},
      {"both, in SDL's order", kLinuxDrivers, {std::nullopt, ":1", "wayland-0"}, "x11,wayland"},
      {"empty DISPLAY names nothing", kLinuxDrivers, {std::nullopt, "", ""}, ""},
      {"the user's choice is kept, even one that draws nowhere",
       kLinuxDrivers,
       {"dummy", ":0", std::nullopt},
       "dummy"},
      {"an empty choice is no choice", kLinuxDrivers, {"", ":0", std::nullopt}, "x11"},
      {"only drivers that draw nowhere", {"offscreen", "dummy"}, {std::nullopt, ":0", std::nullopt}, ""},
      {"other platforms' drivers are kept", {"cocoa", "offscreen"}, {}, "cocoa"},
      {"the console screen only on request", kLinuxDrivers, {"KMSDRM", std::nullopt, std::nullopt}, "KMSDRM"},
  };
  for (const Case& c : cases) EXPECT_EQ(video_driver_list(c.built_in, c.settings), c.list) << c.name;
}

// With both window system variables set, the reason names both, DISPLAY first. When a driver was
// chosen and neither variable is set, the reason blames that driver by its name.
TEST(NoDisplayReason, SaysWhatWasMissing) {
  struct Case {
    DisplaySettings settings;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "DISPLAY is not set, so there is no window system to show the screen on"},
      {{std::nullopt, "", std::nullopt},
       "DISPLAY is not set, so there is no window system to show the screen on"},
      {{std::nullopt, ":55", std::nullopt}, "the window system (DISPLAY=:55) could not be reached"},
      {{std::nullopt, std::nullopt, "wayland-1"},
       "the window system (WAYLAND_DISPLAY=wayland-1) could not be reached"},
      {{std::nullopt, ":55", "wayland-1"},
       "the window system (DISPLAY=:55, WAYLAND_DISPLAY=wayland-1) could not be reached"},
      {{"x11", std::nullopt, std::nullopt}, "the video driver SDL_VIDEODRIVER=x11 did not start"},
  };
  for (const Case& c : cases) EXPECT_EQ(no_display_reason(c.settings), c.reason);
}

}  // namespace
}  // namespace velmyr::frontend
