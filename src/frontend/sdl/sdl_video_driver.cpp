#include "frontend/sdl/sdl_video_driver.h"

namespace velmyr::frontend {

namespace {

bool named(const std::optional<std::string>& value) { return value && !value->empty(); }

// Drivers used only when the user names them: those that draw nowhere, and those that take over the
// machine's console screen (a surprise for a program started from a remote shell).
bool only_on_request(const std::string& driver) {
  for (const char* d : {"offscreen", "dummy", "evdev", "KMSDRM", "RPI", "vivante", "directfb"}) {
    if (driver == d) return true;
  }
  return false;
}

}  // namespace

std::string video_driver_list(const std::vector<std::string>& built_in, const DisplaySettings& settings) {
  if (named(settings.video_driver)) return *settings.video_driver;
  std::string list;
  for (const std::string& driver : built_in) {
    if (only_on_request(driver)) continue;
    if (driver == "x11" && !named(settings.x11_display)) continue;
    if (driver == "wayland" && !named(settings.wayland_display)) continue;
    if (!list.empty()) list.push_back(',');
    list += driver;
  }
  return list;
}

std::string no_display_reason(const DisplaySettings& settings) {
  if (named(settings.video_driver))
    return "the video driver SDL_VIDEODRIVER=" + *settings.video_driver + " did not start";
  const bool x11 = named(settings.x11_display);
  const bool wayland = named(settings.wayland_display);
  if (!x11 && !wayland) return "DISPLAY is not set, so there is no window system to show the screen on";
  std::string where;
  if (x11) where = "DISPLAY=" + *settings.x11_display;
  if (wayland) where += (x11 ? ", WAYLAND_DISPLAY=" : "WAYLAND_DISPLAY=") + *settings.wayland_display;
  return "the window system (" + where + ") could not be reached";
}

}  // namespace velmyr::frontend
