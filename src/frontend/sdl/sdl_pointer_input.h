#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "screen/front_end.h"

namespace velmyr::frontend {

// The window's title: the program's name and, in a few words, how to drive it.
inline constexpr std::string_view kWindowTitle =
    "Velmyr - click: centre, wheel or + -: zoom, 8 4 6 5: pan, . ,: limit, Esc: end";

// Where the 320 x 200 screen lies in a window's drawing area of width x height pixels: every screen
// pixel a square of `scale` pixels (the largest whole scale that fits), the screen centred at (x, y),
// the rest black. In a window smaller than the screen, scale is 0 and the whole screen is shown
// smoothly shrunk to shrunk_width x shrunk_height pixels at (x, y), as large as fits with the
// screen's proportions, letterboxed.
struct ScreenPlacement {
  int scale = 1;
  int x = 0;
  int y = 0;
  int shrunk_width = 0;
  int shrunk_height = 0;
  friend bool operator==(const ScreenPlacement&, const ScreenPlacement&) = default;
};
ScreenPlacement screen_placement(int width, int height);

// The screen's size in the window at that placement.
int shown_width(const ScreenPlacement& placement);
int shown_height(const ScreenPlacement& placement);

// The screen pixel under window pixel (x, y): the one whose area in the window holds the window
// pixel's centre (at a whole scale, the one whose square holds it), or coordinates outside the screen
// when the point lies in the letterbox.
screen::PointerPress screen_pixel_at(const ScreenPlacement& placement, int x, int y);

// The key events of `notches` turns of the wheel (positive: away from the user): one "+" per notch
// away, one "-" per notch towards, as the keypad's keys give them. At most a type-ahead's worth.
std::vector<screen::KeyEvent> wheel_keys(int notches);

}  // namespace velmyr::frontend
