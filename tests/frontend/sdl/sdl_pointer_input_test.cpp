#include "frontend/sdl/sdl_pointer_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace velmyr::frontend {
namespace {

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
      // Below one screen either way the whole screen is shown shrunk, with its proportions as near as
      // whole pixels allow, letterboxed.
      {300, 100, {0, 70, 0, 160, 100}},
      {319, 199, {0, 0, 0, 318, 199}},
      {320, 199, {0, 1, 0, 318, 199}},
      {160, 100, {0, 0, 0, 160, 100}},
      {100, 400, {0, 0, 168, 100, 63}},
      {1000, 150, {0, 380, 0, 240, 150}},
      {1, 1, {0, 0, 0, 1, 1}},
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

// In a window smaller than the screen, the pointer maps to the screen pixel whose shrunk area holds
// the centre of the window pixel under it: exact at every size, in order, from the first screen pixel
// at the first shown pixel to the last at the last, and the letterbox off the screen.
TEST(ScreenPixelAt, ShrunkScreenMapsEveryShownPixelToThePixelUnderIt) {
  struct Case {
    int width, height;
    int x, y;
    PointerPress pixel;
  };
  const Case cases[] = {
      {160, 100, 0, 0, {1, 1}},     {160, 100, 159, 99, {319, 199}}, {160, 100, 50, 20, {101, 41}},
      {300, 100, 69, 0, {-1, 1}},   {300, 100, 70, 0, {1, 1}},       {300, 100, 229, 0, {319, 1}},
      {300, 100, 230, 0, {321, 1}}, {100, 400, 0, 167, {1, -2}},     {100, 400, 99, 168, {318, 1}},
      {1, 1, 0, 0, {160, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_pixel_at(screen_placement(c.width, c.height), c.x, c.y), c.pixel)
        << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
  }
  std::mt19937 rng{11};
  for (int trial = 0; trial < 400; ++trial) {
    const int width = 1 + static_cast<int>(rng() % 400), height = 1 + static_cast<int>(rng() % 199);
    const ScreenPlacement at = screen_placement(width, height);
    ASSERT_EQ(at.scale, 0) << width << " x " << height;
    const int w = shown_width(at), h = shown_height(at);
    ASSERT_TRUE(w == width || h == height) << "the shrunk screen fills the window one way";
    ASSERT_LE(std::abs(w * 200 - h * 320), 320) << "the screen keeps its proportions";
    int last = -1;
    for (int x = at.x - 1; x <= at.x + w; ++x) {
      const int got = screen_pixel_at(at, x, at.y).x;
      if (x < at.x || x == at.x + w) {
        ASSERT_TRUE(got < 0 || got >= 320) << width << " x " << height << " at " << x;
        continue;
      }
      ASSERT_GE(got, last) << width << " x " << height << " at " << x;
      ASSERT_TRUE(got >= 0 && got < 320 && got - last <= (320 + w - 1) / w + 1);
      // Screen pixel `got` lies under window pixel x: their spans overlap.
      ASSERT_LT(static_cast<long long>(got) * w, static_cast<long long>(x - at.x + 1) * 320);
      ASSERT_GT(static_cast<long long>(got + 1) * w, static_cast<long long>(x - at.x) * 320);
      last = got;
    }
  }
}

TEST(WheelCommands, OneZoomAtThePointerPerNotch) {
  using screen::PointerAction;
  const PointerPress at{37, 150};
  EXPECT_EQ(wheel_commands(0, at), std::vector<PointerPress>{});
  EXPECT_EQ(wheel_commands(1, at), (std::vector<PointerPress>{{37, 150, PointerAction::zoom_in}}));
  EXPECT_EQ(wheel_commands(-1, at), (std::vector<PointerPress>{{37, 150, PointerAction::zoom_out}}));
  EXPECT_EQ(wheel_commands(3, {250, -4}), (std::vector<PointerPress>(3, {250, -4, PointerAction::zoom_in})));
  // A burst beyond the type-ahead is cut to what the type-ahead could hold anyway.
  EXPECT_EQ(wheel_commands(1000, at).size(), 15u);
  EXPECT_EQ(wheel_commands(-2147483647 - 1, at).size(), 15u);
}

// A gesture of the left button: pressed at the first pixel, moved through the others, released at
// the last; what it hands the explorer.
struct Gesture {
  const char* name;
  std::vector<PointerPress> path;
  std::vector<PointerPress> commands;
};

TEST(PointerDrag, PressesDragsAndReleases) {
  using screen::PointerAction;
  const Gesture gestures[] = {
      {"a click centres its pixel", {{40, 60}}, {{40, 60}}},
      {"a click back on its pixel after a drag away is a drag",
       {{40, 60}, {41, 60}, {40, 60}},
       {{1, 0, PointerAction::drag}, {-1, 0, PointerAction::drag}}},
      {"moves within a pixel are none", {{40, 60}, {40, 60}, {40, 60}}, {{40, 60}}},
      {"each move since the last",
       {{10, 10}, {13, 10}, {13, 6}, {20, 199}},
       {{3, 0, PointerAction::drag}, {0, -4, PointerAction::drag}, {7, 193, PointerAction::drag}}},
      {"the drag goes on beyond the picture",
       {{190, 100}, {260, 100}, {-30, 250}},
       {{70, 0, PointerAction::drag}, {-290, 150, PointerAction::drag}}},
      {"a press on the panel drags nothing and is a press there", {{250, 100}, {100, 100}}, {{250, 100}}},
      {"a press in the letterbox is a press there", {{-1, 50}}, {{-1, 50}}},
  };
  for (const Gesture& g : gestures) {
    PointerDrag drag;
    std::vector<PointerPress> got;
    drag.press(g.path.front());
    for (const PointerPress& at : g.path)
      if (const std::optional<PointerPress> moved = drag.move(at)) got.push_back(*moved);
    if (const std::optional<PointerPress> press = drag.release()) got.push_back(*press);
    EXPECT_EQ(got, g.commands) << g.name;
    // Moves with the button up afterwards hand on nothing.
    EXPECT_EQ(drag.move({5, 5}), std::nullopt) << g.name;
    EXPECT_EQ(drag.release(), std::nullopt) << g.name;
  }
}

}  // namespace
}  // namespace velmyr::frontend
