// The pointer in a real window under Xvfb, driven with xdotool's pointer events: a click centres the
// pixel under it exactly as its pan keys would, the wheel zooms at the pixel under it as "+" or "-"
// and the pans that keep it there, a drag pans one key per screen pixel, at every window scale, in a
// window resized to no whole multiple of the screen, and in one smaller than the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_server_suite.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

// Where the explorer puts its screen in a window of width x height: the largest whole scale that
// fits, centred (the window's own rule, restated here as a user sees it).
struct Placement {
  int scale, x, y;
};

Placement placement_in(int width, int height) {
  const int scale = std::max(1, std::min(width / 320, height / 200));
  return {scale, (width - 320 * scale) / 2, (height - 200 * scale) / 2};
}

// The pan keys that bring picture pixel (c, r) to the centre: columns first, then rows.
void add_keys_for(int c, int r, std::vector<Key>& keys) {
  for (int i = 0; i < std::abs(c - 100); ++i) keys.push_back(c > 100 ? Key{'6', "6"} : Key{'4', "4"});
  for (int i = 0; i < std::abs(r - 100); ++i) keys.push_back(r > 100 ? Key{'5', "5"} : Key{'8', "8"});
}

// A wheel notch at picture pixel (c, r): away from the user "+" and then the pans that bring (c, r)
// to the centre; towards the user the pans the other way, then "-".
void add_notch_keys(int c, int r, bool away, std::vector<Key>& keys) {
  if (away) {
    keys.push_back({'+', "plus"});
    add_keys_for(c, r, keys);
    return;
  }
  add_keys_for(200 - c, 200 - r, keys);
  keys.push_back({'-', "minus"});
}

// A drag by (dx, dy) screen pixels: the picture follows, so each pixel is a pan key the other way.
void add_drag_keys(int dx, int dy, std::vector<Key>& keys) {
  for (int i = 0; i < std::abs(dx); ++i) keys.push_back(dx > 0 ? Key{'4', "4"} : Key{'6', "6"});
  for (int i = 0; i < std::abs(dy); ++i) keys.push_back(dy > 0 ? Key{'8', "8"} : Key{'5', "5"});
}

class PointerWindowTest : public XServerSuite {
 protected:
  // Large enough for a window at scale 4 (1280 x 800) and a resized one.
  static void SetUpTestSuite() { start_server("1600x1000x24"); }

  // Waits until the window of width x height shows `expected` at `at`, black around it.
  void expect_window_shows(const std::vector<Rgb>& expected, int width, int height, const std::string& what) {
    const Placement at = placement_in(width, height);
    std::size_t mismatches = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      const std::vector<Rgb> shot = grab_window(server_->display(), window_, width, height);
      mismatches = shot.size() == static_cast<std::size_t>(width * height) ? 0 : shot.size() + 1;
      for (int y = 0; y < height && shot.size() == static_cast<std::size_t>(width * height); ++y) {
        for (int x = 0; x < width; ++x) {
          const int sx = x - at.x, sy = y - at.y;
          const bool on_screen = sx >= 0 && sy >= 0 && sx < 320 * at.scale && sy < 200 * at.scale;
          const Rgb want =
              on_screen ? expected[static_cast<std::size_t>((sy / at.scale) * 320 + sx / at.scale)] : Rgb{};
          if (!(shot[static_cast<std::size_t>(y * width + x)] == want)) ++mismatches;
        }
      }
      if (mismatches == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << what << ": " << mismatches << " window pixels differ from the keys' picture"
                  << program_->outputs();
  }

  // Presses pointer button `button` (1 left, 4 wheel away, 5 wheel towards) at window pixel (x, y).
  // The server takes the move before the press; xdotool's --sync would wait for a move that never
  // comes when the pointer is there already.
  void pointer(int x, int y, int button) {
    run_xdotool(server_->name(), "mousemove --window " + std::to_string(window_) + " " + std::to_string(x) +
                                     " " + std::to_string(y) + " click " + std::to_string(button));
  }

  void end_with_escape() {
    press_key(server_->name(), window_, "Escape");
    expect_orderly_end();
  }
};

TEST_F(PointerWindowTest, ClicksAndTheWheelAtEveryScaleAreTheirKeys) {
  std::mt19937 rng{22};
  for (int scale = 1; scale <= 4; ++scale) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const int width = 320 * scale, height = 200 * scale;
    start(scale);
    std::vector<Key> keys;
    expect_window_shows(reference_picture(keys), width, height, "start");
    for (int i = 0; i < 2; ++i) {
      // Any window pixel of the picture pixel's square, its corners included.
      const int c = static_cast<int>(rng() % 200), r = static_cast<int>(rng() % 200);
      const int dx = static_cast<int>(rng() % static_cast<unsigned>(scale));
      const int dy = static_cast<int>(rng() % static_cast<unsigned>(scale));
      pointer(c * scale + dx, r * scale + dy, 1);
      add_keys_for(c, r, keys);
      expect_window_shows(reference_picture(keys), width, height,
                          "click on (" + std::to_string(c) + ", " + std::to_string(r) + ")");
    }
    // On the panel a click does nothing; the wheel zooms in away from the user, out towards.
    pointer(260 * scale, 50 * scale, 1);
    pointer(260 * scale, 50 * scale, 4);
    keys.push_back({'+', "plus"});
    expect_window_shows(reference_picture(keys), width, height, "panel click, then wheel away");
    pointer(10, 10, 5);
    pointer(10, 10, 5);
    add_notch_keys(10 / scale, 10 / scale, false, keys);
    add_notch_keys(10 / scale, 10 / scale, false, keys);
    expect_window_shows(reference_picture(keys), width, height, "two notches towards");
    end_with_escape();
  }
}

TEST_F(PointerWindowTest, TheWheelZoomsAtThePointerAndADragPans) {
  std::mt19937 rng{33};
  for (int scale : {1, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const int width = 320 * scale, height = 200 * scale;
    start(scale);
    std::vector<Key> keys;
    expect_window_shows(reference_picture(keys), width, height, "start");
    for (const bool away : {true, true, false}) {
      const int c = static_cast<int>(rng() % 200), r = static_cast<int>(rng() % 200);
      pointer(c * scale + scale / 2, r * scale, away ? 4 : 5);
      add_notch_keys(c, r, away, keys);
      expect_window_shows(reference_picture(keys), width, height,
                          std::string(away ? "notch away" : "notch towards") + " at (" + std::to_string(c) +
                              ", " + std::to_string(r) + ")");
    }
    // Press, move across then down, release: the picture follows the pointer, and a drag is no press.
    const int x0 = 60 * scale + scale / 2, y0 = 140 * scale + scale / 2;
    const std::string w = " --window " + std::to_string(window_) + " ";
    run_xdotool(server_->name(), "mousemove" + w + std::to_string(x0) + " " + std::to_string(y0) +
                                     " mousedown 1" + " mousemove" + w + std::to_string(x0 + 25 * scale) +
                                     " " + std::to_string(y0) + " mousemove" + w +
                                     std::to_string(x0 + 25 * scale) + " " + std::to_string(y0 - 40 * scale) +
                                     " mouseup 1");
    add_drag_keys(25, 0, keys);
    add_drag_keys(0, -40, keys);
    expect_window_shows(reference_picture(keys), width, height, "drag by (25, -40)");
    // A move within the pressed pixel's square is no drag: the release centres the pixel.
    if (scale > 1) {
      run_xdotool(server_->name(), "mousemove" + w + std::to_string(30 * scale) + " " +
                                       std::to_string(170 * scale) + " mousedown 1 mousemove" + w +
                                       std::to_string(30 * scale + scale - 1) + " " +
                                       std::to_string(170 * scale + scale - 1) + " mouseup 1");
      add_keys_for(30, 170, keys);
      expect_window_shows(reference_picture(keys), width, height, "press, a move within its pixel, release");
    }
    end_with_escape();
  }
}

TEST_F(PointerWindowTest, AResizedWindowMapsTheLetterboxOffThePicture) {
  start(2);
  const int width = 1000, height = 700;  // scale 3, the screen at (20, 50)
  run_xdotool(server_->name(), "windowsize --sync " + std::to_string(window_) + " " + std::to_string(width) +
                                   " " + std::to_string(height));
  std::vector<Key> keys;
  expect_window_shows(reference_picture(keys), width, height, "resized");
  // The letterbox just left of column 0 and just above row 0, and far away in a corner.
  pointer(19, 200, 1);
  pointer(400, 49, 1);
  pointer(2, 2, 1);
  pointer(999, 699, 1);
  // Then the first window pixel of column 0, row 0, and the last of column 199, row 150.
  pointer(20, 50, 1);
  add_keys_for(0, 0, keys);
  expect_window_shows(reference_picture(keys), width, height, "letterbox clicks, then (0, 0)");
  pointer(20 + 199 * 3 + 2, 50 + 150 * 3 + 2, 1);
  add_keys_for(199, 150, keys);
  expect_window_shows(reference_picture(keys), width, height, "then (199, 150)");
  end_with_escape();
}

// A window smaller than the screen shows all of it, shrunk to half here, each window pixel the mean
// of the 2 x 2 screen pixels under it, letterboxed; a click maps to the screen pixel under the
// window pixel's centre, and the letterbox stays off the picture.
TEST_F(PointerWindowTest, ASmallWindowShowsTheWholeScreenShrunk) {
  start(1);
  const auto expect_halved = [&](const std::vector<Rgb>& screen, int width, int height, int left,
                                 const std::string& what) {
    std::vector<Rgb> shown(static_cast<std::size_t>(width * height));
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 160; ++x) {
        int sums[3] = {0, 0, 0};
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            const Rgb& p = screen[static_cast<std::size_t>((2 * y + dy) * 320 + 2 * x + dx)];
            sums[0] += p.r;
            sums[1] += p.g;
            sums[2] += p.b;
          }
        }
        shown[static_cast<std::size_t>(y * width + left + x)] = {
            static_cast<std::uint8_t>((sums[0] + 2) / 4), static_cast<std::uint8_t>((sums[1] + 2) / 4),
            static_cast<std::uint8_t>((sums[2] + 2) / 4)};
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t mismatches = 0;
    do {
      const std::vector<Rgb> shot = grab_window(server_->display(), window_, width, height);
      mismatches = shot.size() == shown.size() ? 0 : shot.size() + 1;
      for (std::size_t i = 0; i < shot.size() && shot.size() == shown.size(); ++i)
        if (!(shot[i] == shown[i])) ++mismatches;
      if (mismatches == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << what << ": " << mismatches << " window pixels differ" << program_->outputs();
  };
  std::vector<Key> keys;
  run_xdotool(server_->name(), "windowsize --sync " + std::to_string(window_) + " 160 100");
  expect_halved(reference_picture(keys), 160, 100, 0, "160 x 100");
  // Window pixel (30, 40) holds the centre of screen pixel (61, 81).
  pointer(30, 40, 1);
  add_keys_for(61, 81, keys);
  expect_halved(reference_picture(keys), 160, 100, 0, "click at (30, 40)");
  // Wider than its height allows: the halved screen in the middle, black on both sides.
  run_xdotool(server_->name(), "windowsize --sync " + std::to_string(window_) + " 300 100");
  expect_halved(reference_picture(keys), 300, 100, 70, "300 x 100");
  pointer(69, 50, 1);
  pointer(230, 50, 1);
  pointer(70 + 99, 0, 1);
  add_keys_for(199, 1, keys);
  expect_halved(reference_picture(keys), 300, 100, 70, "letterbox clicks, then (169, 0) on (199, 1)");
  end_with_escape();
}

}  // namespace
}  // namespace velmyr::e2e
