#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "screen/front_end.h"

namespace velmyr::frontend {

// The window's title: the program's name and, in a few words, how to drive it.
inline constexpr std::string_view kWindowTitle =
    "Velmyr - click: centre, drag: pan, wheel or + -: zoom, 8 4 6 5: pan, . ,: limit, Esc: end";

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

// The explorer's commands of `notches` turns of the wheel (positive: away from the user) with the
// pointer on screen pixel `at`: one zoom in at it per notch away, one zoom out per notch towards. At
// most a type-ahead's worth.
std::vector<screen::PointerPress> wheel_commands(int notches, screen::PointerPress at);

// The left button's press, drag and release as the explorer's commands: the picture follows the
// pointer by whole screen pixels from the pixel pressed, and a release that crossed none of them is a
// press on the pixel, which centres it. A press off the picture (the panel, a letterbox) drags
// nothing and is a press there still, which stops a drawing as any press does.
class PointerDrag {
 public:
  void press(screen::PointerPress at);
  // The pointer is over `at` with the button held: the move since the last one handed on, if any.
  std::optional<screen::PointerPress> move(screen::PointerPress at);
  // The button's release, after a last move to where it happened: the press, when nothing was dragged.
  std::optional<screen::PointerPress> release();

 private:
  bool held_ = false;
  bool drags_ = false;  // pressed on the picture
  bool dragged_ = false;
  screen::PointerPress pressed_;
  screen::PointerPress followed_;  // the pixel the picture has followed the pointer to
};

}  // namespace velmyr::frontend
