/*
 * Fits the screen into a window, maps window points back to screen pixels through such a
 * placement, and turns wheel notches into zoom keys.
 */
#include "frontend/sdl/sdl_pointer_input.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "screen/indexed_screen.h"
#include "screen/key_polling.h"

namespace velmyr::frontend {

namespace {

// Division rounding down, so that the letterbox's pixels just left of or above the screen lie off it.
int floor_div(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Saturates, so a far point stays off the same side: 40,000 becomes 32,767, not -25,536.
std::int16_t clamped(int v) {
  return static_cast<std::int16_t>(std::clamp(v, int{std::numeric_limits<std::int16_t>::min()},
                                              int{std::numeric_limits<std::int16_t>::max()}));
}

constexpr screen::KeyEvent kZoomIn{'+', 0x4E};   // keypad +
constexpr screen::KeyEvent kZoomOut{'-', 0x4A};  // keypad -

}  // namespace

ScreenPlacement screen_placement(int width, int height) {
  // A 1,000 x 700 window gives scale 3 and corner (20, 50); the minimum of 1 keeps the scale a
  // valid divisor.
  const int scale = std::max(1, std::min(width / screen::kScreenWidth, height / screen::kScreenHeight));
  return {scale, floor_div(width - screen::kScreenWidth * scale, 2),
          floor_div(height - screen::kScreenHeight * scale, 2)};
}

// With scale 3 and x = 20, window column 19 gives -1, not 0.
screen::PointerPress screen_pixel_at(const ScreenPlacement& placement, int x, int y) {
  return {clamped(floor_div(x - placement.x, placement.scale)),
          clamped(floor_div(y - placement.y, placement.scale))};
}

std::vector<screen::KeyEvent> wheel_keys(int notches) {
  // Widened before the sign is changed, because the lowest int has no positive counterpart in int.
  const long long turns = notches;
  const auto count =
      static_cast<std::size_t>(std::min<long long>(turns < 0 ? -turns : turns, screen::kTypeAheadCapacity));
  return std::vector<screen::KeyEvent>(count, notches > 0 ? kZoomIn : kZoomOut);
}

}  // namespace velmyr::frontend
