// Writes the fuzzers' seed pictures: screens saved by the desktop's own PNG writer, with the places
// of a few views from the start to deep zooms, and one without a place.
#include <cmath>
#include <cstdio>
#include <string>

#include "explorer/place_text.h"
#include "frontend/sdl/png_screenshot.h"
#include "screen/indexed_screen.h"

int main(int argc, char** argv) {
  namespace e = velmyr::explorer;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SEED-FOLDER\n", argv[0]);
    return 2;
  }
  const e::ViewState views[] = {
      {},
      {-0.745, 0.1125, std::ldexp(e::kInitialStep, -9), 51200.0, 120},
      {-1.76, 0.0, std::ldexp(e::kInitialStep, -6), 6400.0, 60},
      {0.2925, 0.015, std::ldexp(e::kInitialStep, -1017), std::ldexp(100.0, 1017), 254},
      {1e300, -5e-324, std::ldexp(e::kInitialStep, 1029), std::ldexp(100.0, -1029), 1},
  };
  velmyr::screen::ScreenState screen;
  int n = 0;
  for (std::size_t i = 0; i < screen.memory.size(); ++i)
    screen.memory[i] = static_cast<std::uint8_t>((i * 7) % 17);
  for (int p = 0; p < 256; ++p)
    screen.palette[static_cast<std::size_t>(p)] = {0, 0, static_cast<std::uint8_t>(p % 64)};
  auto write = [&](const std::string& place) {
    const std::string path = std::string(argv[1]) + "/saved-" + std::to_string(++n) + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || velmyr::frontend::write_screenshot_png(file, screen, place) != 0) return false;
    return std::fclose(file) == 0;
  };
  for (const e::ViewState& v : views)
    if (!write(e::place_text(v))) return 1;
  return write({}) ? 0 : 1;
}
