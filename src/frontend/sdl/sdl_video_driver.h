#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmyr::frontend {

// What the environment says about where a window can be shown.
struct DisplaySettings {
  std::optional<std::string> video_driver;     // SDL_VIDEODRIVER, the user's explicit choice
  std::optional<std::string> x11_display;      // DISPLAY
  std::optional<std::string> wayland_display;  // WAYLAND_DISPLAY
};

// The video drivers SDL may try, as a comma-separated list, from those built into it: the user's
// choice when there is one; otherwise the window systems that the environment names (and the native
// ones of other platforms), never the drivers that draw nowhere or take over the console screen, to
// which SDL would otherwise fall back. Empty when none can be tried.
std::string video_driver_list(const std::vector<std::string>& built_in, const DisplaySettings& settings);

// Why no display could be opened when SDL found no video driver that starts.
std::string no_display_reason(const DisplaySettings& settings);

}  // namespace velmyr::frontend
