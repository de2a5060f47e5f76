#include "frontend/sdl/frame_shrink.h"

#include <algorithm>
#include <vector>

namespace velmyr::frontend {

namespace {

// How much of screen pixel `source` lies in a shown pixel, along one axis. In units of 1/shown of a
// screen pixel, a shown pixel is `size` long and a screen pixel `shown` long, so a shown pixel's
// shares add up to `size`.
struct Share {
  int source = 0;
  std::uint32_t weight = 0;
};

std::vector<std::vector<Share>> shares_along(int size, int shown) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(shown));
  for (int i = 0; i < shown; ++i) {
    const int from = i * size, to = from + size;
    for (int source = from / shown; source * shown < to; ++source) {
      const int overlap = std::min(to, (source + 1) * shown) - std::max(from, source * shown);
      shares[static_cast<std::size_t>(i)].push_back({source, static_cast<std::uint32_t>(overlap)});
    }
  }
  return shares;
}

}  // namespace

void shrink_frame(const ArgbScreen& screen, int width, int height, std::uint32_t* out,
                  std::size_t pitch_bytes) {
  const std::vector<std::vector<Share>> columns = shares_along(screen::kScreenWidth, width);
  const std::vector<std::vector<Share>> rows = shares_along(screen::kScreenHeight, height);
  // Every shown pixel's weights add up to 320 x 200; 255 times that fits 32 bits.
  constexpr std::uint32_t kWhole = screen::kScreenWidth * screen::kScreenHeight;
  const std::size_t pitch_pixels = pitch_bytes / sizeof(std::uint32_t);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = out + static_cast<std::size_t>(y) * pitch_pixels;
    for (int x = 0; x < width; ++x) {
      std::uint32_t red = 0, green = 0, blue = 0;
      for (const Share& r : rows[static_cast<std::size_t>(y)]) {
        const std::uint32_t* source_row =
            screen.data() + static_cast<std::size_t>(r.source) * screen::kScreenWidth;
        for (const Share& c : columns[static_cast<std::size_t>(x)]) {
          const std::uint32_t pixel = source_row[c.source], weight = r.weight * c.weight;
          red += (pixel >> 16 & 0xFFu) * weight;
          green += (pixel >> 8 & 0xFFu) * weight;
          blue += (pixel & 0xFFu) * weight;
        }
      }
      const auto level = [](std::uint32_t sum) { return (sum + kWhole / 2) / kWhole; };
      row[x] = 0xFF000000u | level(red) << 16 | level(green) << 8 | level(blue);
    }
  }
}

}  // namespace velmyr::frontend
