#include "frontend/sdl/sdl_pointer_input.h"

#include <gtest/gtest.h>

#include <random>

namespace velmyr::frontend {
namespace {

using screen::KeyEvent;
using screen::PointerPress;

TEST(ScreenPlacement, LargestWholeScaleCentred) {
  struct Case {
    int width, height;
    ScreenPlacement placement;
  };
  const Case cases[] = {
      {320, 200, {1, 0, 0}},
      {640, 400, {2, 0, 0}},
      {960, 600, {3, 0, 0}},
      {1280, 800, {4, 0, 0}},
      {639, 399, {1, 159, 99}},
      {1000, 700, {3, 20, 50}},
      {1001, 601, {3, 20, 0}},
      {700, 1000, {2, 30, 300}},
      {5120, 3200, {16, 0, 0}},
      {321, 201, {1, 0, 0}},
      {323, 203, {1, 1, 1}},
      // Below one screen the scale stays 1 and the screen is cut on both sides alike.
      {300, 100, {1, -10, -50}},
      {319, 199, {1, -1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_placement(c.width, c.height), c.placement) << c.width << " x " << c.height;
  }
}

TEST(ScreenPixelAt, EverySquareMapsToItsPixelAndTheLetterboxOffTheScreen) {
  struct Case {
    ScreenPlacement placement;
    int x, y;
    PointerPress pixel;
  };
  const Case cases[] = {
      {{1, 0, 0}, 0, 0, {0, 0}},
      {{1, 0, 0}, 319, 199, {319, 199}},
      {{3, 0, 0}, 2, 2, {0, 0}},
      {{3, 0, 0}, 3, 5, {1, 1}},
      {{3, 0, 0}, 599, 599, {199, 199}},
      {{3, 20, 50}, 20, 50, {0, 0}},
      // The letterbox just beside the screen's first column and row lies before it, not on it.
      {{3, 20, 50}, 19, 50, {-1, 0}},
      {{3, 20, 50}, 17, 47, {-1, -1}},
      {{3, 20, 50}, 0, 0, {-7, -17}},
      {{3, 20, 50}, 979, 649, {319, 199}},
      {{3, 20, 50}, 980, 650, {320, 200}},
      {{4, -4, 0}, 0, 0, {1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_pixel_at(c.placement, c.x, c.y), c.pixel)
        << "scale " << c.placement.scale << " at " << c.placement.x << ", " << c.placement.y << ": " << c.x
        << ", " << c.y;
  }
}

// Drawn and read back through the same placement: every window pixel of screen pixel (px, py)'s
// square maps back to it, at every scale and many window sizes.
TEST(ScreenPixelAt, InvertsThePlacementOfEverySquare) {
  std::mt19937 rng{7};
  for (int trial = 0; trial < 400; ++trial) {
    const int width = 320 + static_cast<int>(rng() % 1400), height = 200 + static_cast<int>(rng() % 900);
    const ScreenPlacement at = screen_placement(width, height);
    ASSERT_LE(at.x * 2 + 320 * at.scale, width);
    ASSERT_LE(at.y * 2 + 200 * at.scale, height);
    ASSERT_TRUE(width / (at.scale + 1) < 320 || height / (at.scale + 1) < 200) << "a larger scale fits";
    const int px = static_cast<int>(rng() % 320), py = static_cast<int>(rng() % 200);
    for (int dx : {0, at.scale - 1}) {
      for (int dy : {0, at.scale - 1}) {
        const PointerPress got = screen_pixel_at(at, at.x + px * at.scale + dx, at.y + py * at.scale + dy);
        ASSERT_EQ(got, (PointerPress{static_cast<std::int16_t>(px), static_cast<std::int16_t>(py)}))
            << width << " x " << height;
      }
    }
  }
}

TEST(WheelKeys, OneZoomKeyPerNotch) {
  EXPECT_EQ(wheel_keys(0), std::vector<KeyEvent>{});
  EXPECT_EQ(wheel_keys(1), (std::vector<KeyEvent>{{'+', 0x4E}}));
  EXPECT_EQ(wheel_keys(-1), (std::vector<KeyEvent>{{'-', 0x4A}}));
  EXPECT_EQ(wheel_keys(3), (std::vector<KeyEvent>(3, {'+', 0x4E})));
  // A burst beyond the type-ahead is cut to what the type-ahead could hold anyway.
  EXPECT_EQ(wheel_keys(1000).size(), 15u);
  EXPECT_EQ(wheel_keys(-2147483647 - 1).size(), 15u);
}

}  // namespace
}  // namespace velmyr::frontend
