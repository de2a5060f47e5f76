#pragma once

#include <optional>
#include <string>

namespace velmyr::frontend {

inline constexpr int kDefaultWindowScale = 3;
inline constexpr int kMaximumWindowScale = 16;

// The window's size as a multiple of 320 x 200, and the one line to say about it on standard error
// (empty when there is nothing to say).
struct WindowScale {
  int scale = kDefaultWindowScale;
  std::string notice;
};

// The scale from the value of VELMYR_SCALE: a plain decimal 1..16, cut to `largest_fitting` (the
// largest whole scale the display's usable area holds; 0 when unknown). Absent or empty gives the
// default, 3 or the largest that fits when that is less; any other value (signs, spaces, other
// bytes, out of range) gives the default too, and the notice says the value was not used.
WindowScale window_scale(const std::optional<std::string>& setting, int largest_fitting);

// The largest whole scale whose window fits in `width` x `height` pixels; at least 1.
int largest_fitting_scale(int width, int height);

}  // namespace velmyr::frontend
