// The whole program's headers come before Xlib's, whose macros would clash with them.
#include "support/whole_program.h"
// clang-format off
#include "frontend/sdl/e2e/reference_picture.h"
// clang-format on

#include <chrono>
#include <thread>

namespace velmyr::e2e {

// The script opens with an empty entry and gets another after every key, so n keys make 2n + 1
// entries. The picture is read from the machine's screen once run_program has returned.
std::vector<Rgb> reference_picture(const std::vector<Key>& keys,
                                   const std::optional<explorer::ViewState>& start_place) {
  velmyr::testing::HeadlessFrontEnd headless;
  const auto program = velmyr::testing::fresh_run(headless);
  program->explorer.start_place = start_place;
  headless.script.push_back({});
  for (const Key& k : keys) {
    if (k.step) {
      headless.script.push_back({screen::InputEvent{*k.step}});
    } else {
      headless.script.push_back({screen::KeyEvent{static_cast<std::uint8_t>(k.code), 0}});
    }
    headless.script.push_back({});
  }
  explorer::run_program(*program);
  const screen::ScreenState& s = program->machine.screen;
  std::vector<Rgb> rgb;
  rgb.reserve(screen::kScreenBytes);
  // Adding 31 before dividing by 63 rounds to the nearest: level 32 gives (8160 + 31) / 63 = 130,
  // where plain division would give 129, and level 63 gives 255.
  auto level = [](std::uint8_t l) { return static_cast<std::uint8_t>((l * 255 + 31) / 63); };
  for (std::uint8_t index : s.memory) {
    const screen::PaletteColour c = s.palette[index];
    rgb.push_back({level(c.red), level(c.green), level(c.blue)});
  }
  return rgb;
}

std::size_t wait_for_picture(Display* display, Window& window, const std::vector<Rgb>& expected, int scale,
                             int timeout_ms) {
  const int w = 320 * scale, h = 200 * scale;
  std::size_t mismatches = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    const std::vector<Rgb> shot = grab_window(display, window, w, h);
    mismatches = 0;
    // A grab of another size counts as wrong in every pixel, which also keeps the indexing below
    // within the shot.
    if (shot.size() != static_cast<std::size_t>(w * h)) {
      mismatches = static_cast<std::size_t>(w * h);
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display, window, &attributes)) {
        // The caller's own variable is updated, so its later calls reach the replacement window
        // too.
        if (const Window again = find_window(display, "Velmyr", 1000)) window = again;
      }
    } else {
      // Each screen pixel covers scale x scale window pixels: at scale 2, window pixel (5, 3) is
      // compared with expected[1 * 320 + 2].
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (!(shot[static_cast<std::size_t>(y * w + x)] ==
                expected[static_cast<std::size_t>((y / scale) * 320 + x / scale)]))
            ++mismatches;
    }
    if (mismatches == 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return mismatches;
}

}  // namespace velmyr::e2e
