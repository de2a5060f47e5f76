#include "frontend/sdl/frame_shrink.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace velmyr::frontend {
namespace {

std::unique_ptr<ArgbScreen> random_screen(std::uint32_t seed) {
  auto screen = std::make_unique<ArgbScreen>();
  std::mt19937 rng{seed};
  for (std::uint32_t& pixel : *screen) pixel = 0xFF000000u | (rng() & 0xFFFFFFu);
  return screen;
}

std::vector<std::uint32_t> shrunk(const ArgbScreen& screen, int width, int height) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width * height));
  shrink_frame(screen, width, height, out.data(), static_cast<std::size_t>(width) * 4);
  return out;
}

// The model: the shown picture laid over the screen on a grid `width` times finer across and
// `height` times finer down, so that both pixels' edges lie on it; a shown pixel's level is the mean
// of the screen levels under its cells, rounded to the nearest.
std::uint32_t model_pixel(const ArgbScreen& screen, int width, int height, int x, int y) {
  std::uint64_t sums[3] = {0, 0, 0};
  for (int row = y * 200; row < (y + 1) * 200; ++row) {
    for (int column = x * 320; column < (x + 1) * 320; ++column) {
      const std::uint32_t pixel = screen[static_cast<std::size_t>(row / height * 320 + column / width)];
      sums[0] += pixel >> 16 & 0xFF;
      sums[1] += pixel >> 8 & 0xFF;
      sums[2] += pixel & 0xFF;
    }
  }
  std::uint32_t out = 0xFF000000u;
  for (int c = 0; c < 3; ++c) out |= static_cast<std::uint32_t>((sums[c] + 32000) / 64000) << (16 - 8 * c);
  return out;
}

TEST(FrameShrink, WholeSizeIsTheScreenItself) {
  const auto screen = random_screen(1);
  const std::vector<std::uint32_t> out = shrunk(*screen, 320, 200);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), screen->begin()));
}

TEST(FrameShrink, EachPixelIsTheMeanOfTheScreenUnderIt) {
  const auto screen = random_screen(2);
  struct Size {
    int width, height;
  };
  for (const Size size :
       {Size{1, 1}, Size{7, 5}, Size{160, 100}, Size{213, 133}, Size{319, 199}, Size{320, 1}}) {
    const std::vector<std::uint32_t> out = shrunk(*screen, size.width, size.height);
    std::mt19937 rng{3};
    // Every pixel of the small sizes, a sample of the large ones.
    const int looks = std::min(size.width * size.height, 60);
    for (int i = 0; i < looks; ++i) {
      const int at =
          size.width * size.height <= 60 ? i : static_cast<int>(rng() % (size.width * size.height));
      const int x = at % size.width, y = at / size.width;
      ASSERT_EQ(out[static_cast<std::size_t>(at)], model_pixel(*screen, size.width, size.height, x, y))
          << size.width << " x " << size.height << " at " << x << ", " << y;
    }
  }
}

// One colour stays exactly that colour at every size, and the rows honour the pitch.
TEST(FrameShrink, OneColourStaysItselfAndRowsKeepThePitch) {
  auto screen = std::make_unique<ArgbScreen>();
  screen->fill(0xFF3F7FFEu);
  constexpr std::uint32_t kUntouched = 0x12345678u;
  for (int width = 1; width <= 320; width += 29) {
    const int height = 1 + (width * 199) / 320;
    const std::size_t pitch_pixels = static_cast<std::size_t>(width) + 3;
    std::vector<std::uint32_t> out(pitch_pixels * static_cast<std::size_t>(height), kUntouched);
    shrink_frame(*screen, width, height, out.data(), pitch_pixels * 4);
    for (int y = 0; y < height; ++y) {
      for (std::size_t x = 0; x < pitch_pixels; ++x) {
        ASSERT_EQ(out[static_cast<std::size_t>(y) * pitch_pixels + x],
                  x < static_cast<std::size_t>(width) ? 0xFF3F7FFEu : kUntouched)
            << width << " x " << height << " at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace velmyr::frontend
