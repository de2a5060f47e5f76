#include "frontend/sdl/sdl_pointer_input.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "screen/indexed_screen.h"
#include "screen/key_polling.h"

namespace velmyr::frontend {

namespace {

// Division rounding down, so that the letterbox's pixels just left of or above the screen lie off it.
long long floor_div(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Half the room beside the screen, so that the letterbox's two sides differ by a pixel at most.
int half_of(int room) { return static_cast<int>(floor_div(room, 2)); }

std::int16_t clamped(long long v) {
  return static_cast<std::int16_t>(
      std::clamp(v, static_cast<long long>(std::numeric_limits<std::int16_t>::min()),
                 static_cast<long long>(std::numeric_limits<std::int16_t>::max())));
}

// The picture's square at the screen's top left.
constexpr int kPictureSide = 200;

}  // namespace

ScreenPlacement screen_placement(int width, int height) {
  constexpr int w = screen::kScreenWidth, h = screen::kScreenHeight;
  if (width >= w && height >= h) {
    const int scale = std::min(width / w, height / h);
    return {scale, half_of(width - w * scale), half_of(height - h * scale)};
  }
  // The largest size with the screen's proportions, to the nearest pixel, at least one pixel.
  const long long wide = std::max(width, 1), high = std::max(height, 1);
  int shrunk_width = 0, shrunk_height = 0;
  if (wide * h <= high * w) {
    shrunk_width = static_cast<int>(wide);
    shrunk_height = static_cast<int>(std::max<long long>(1, (wide * h + w / 2) / w));
  } else {
    shrunk_height = static_cast<int>(high);
    shrunk_width = static_cast<int>(std::max<long long>(1, (high * w + h / 2) / h));
  }
  return {0, half_of(width - shrunk_width), half_of(height - shrunk_height), shrunk_width, shrunk_height};
}

int shown_width(const ScreenPlacement& placement) {
  return placement.scale > 0 ? screen::kScreenWidth * placement.scale : placement.shrunk_width;
}

int shown_height(const ScreenPlacement& placement) {
  return placement.scale > 0 ? screen::kScreenHeight * placement.scale : placement.shrunk_height;
}

screen::PointerPress screen_pixel_at(const ScreenPlacement& placement, int x, int y) {
  // The window pixel's centre, x - placement.x + 1/2, in the screen's pixels: exact in integers.
  const auto along = [](long long offset, long long screen_size, long long shown_size) {
    return floor_div((2 * offset + 1) * screen_size, 2 * shown_size);
  };
  return {
      clamped(along(x - static_cast<long long>(placement.x), screen::kScreenWidth, shown_width(placement))),
      clamped(
          along(y - static_cast<long long>(placement.y), screen::kScreenHeight, shown_height(placement)))};
}

std::vector<screen::PointerPress> wheel_commands(int notches, screen::PointerPress at) {
  const long long turns = notches;
  const auto count =
      static_cast<std::size_t>(std::min<long long>(turns < 0 ? -turns : turns, screen::kTypeAheadCapacity));
  at.action = notches > 0 ? screen::PointerAction::zoom_in : screen::PointerAction::zoom_out;
  return std::vector<screen::PointerPress>(count, at);
}

void PointerDrag::press(screen::PointerPress at) {
  held_ = true;
  drags_ = at.x >= 0 && at.x < kPictureSide && at.y >= 0 && at.y < kPictureSide;
  dragged_ = false;
  pressed_ = at;
  followed_ = at;
}

std::optional<screen::PointerPress> PointerDrag::move(screen::PointerPress at) {
  if (!held_ || !drags_ || at == followed_) return std::nullopt;
  const screen::PointerPress moved{clamped(at.x - followed_.x), clamped(at.y - followed_.y),
                                   screen::PointerAction::drag};
  followed_ = at;
  dragged_ = true;
  return moved;
}

std::optional<screen::PointerPress> PointerDrag::release() {
  const bool was_held = held_;
  held_ = false;
  if (!was_held || dragged_) return std::nullopt;
  return pressed_;
}

}  // namespace velmyr::frontend
