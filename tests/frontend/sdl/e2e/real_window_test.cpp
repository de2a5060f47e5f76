#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sdl/e2e/x_session.h"
#include "support/whole_program.h"

namespace velmyr::e2e {
namespace {

struct Key {
  char code;           // what the explorer receives
  const char* keysym;  // what is typed into the window
};

// What the library computes for the start view followed by keys, as the colours a window shows: the
// screen through the palette, each 6-bit level L as the intensity (L * 255 + 31) / 63.
std::vector<Rgb> reference_picture(const std::vector<Key>& keys) {
  velmyr::testing::HeadlessFrontEnd headless;
  velmyr::testing::reset_program(headless);
  headless.script.push_back({});
  for (const Key& k : keys) {
    headless.script.push_back({screen::KeyEvent{static_cast<std::uint8_t>(k.code), 0}});
    headless.script.push_back({});
  }
  explorer::run_program(headless, headless);
  const screen::ScreenState& s = screen::screen_state();
  std::vector<Rgb> rgb;
  rgb.reserve(screen::kScreenBytes);
  auto level = [](std::uint8_t l) { return static_cast<std::uint8_t>((l * 255 + 31) / 63); };
  for (std::uint8_t index : s.memory) {
    const screen::PaletteColour c = s.palette[index];
    rgb.push_back({level(c.red), level(c.green), level(c.blue)});
  }
  return rgb;
}

class RealWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new XServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (!server_->running()) {
      if (std::getenv("CI") != nullptr) FAIL() << server_->failure();
      GTEST_SKIP() << server_->failure();
    }
  }

  void start(int scale = 1) {
    program_ = std::make_unique<ProgramUnderTest>(
        server_->name(), std::vector<std::string>{"VELMYR_SCALE=" + std::to_string(scale)});
    window_ = find_window(server_->display(), "Velmyr", 20000);
    ASSERT_NE(window_, 0u) << "no window appeared; terminal said: " << program_->terminal_output();
  }

  // Waits until the window shows exactly `expected` (at the given scale); reports the difference if
  // it never does.
  void expect_window_shows(const std::vector<Rgb>& expected, int scale = 1) {
    const int w = 320 * scale, h = 200 * scale;
    std::size_t mismatches = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      const std::vector<Rgb> shot = grab_window(server_->display(), window_, w, h);
      mismatches = 0;
      if (shot.size() != static_cast<std::size_t>(w * h)) {
        mismatches = static_cast<std::size_t>(w * h);
      } else {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (!(shot[static_cast<std::size_t>(y * w + x)] ==
                  expected[static_cast<std::size_t>((y / scale) * 320 + x / scale)]))
              ++mismatches;
      }
      if (mismatches == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << mismatches << " window pixels differ from the library's picture";
  }

  void type(const std::vector<Key>& so_far, const Key& key) {
    press_key(server_->name(), window_, key.keysym);
    std::vector<Key> keys = so_far;
    keys.push_back(key);
    expect_window_shows(reference_picture(keys));
  }

  void expect_orderly_end() {
    const std::optional<int> code = program_->wait_exit(10000);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
  }

  static XServer* server_;
  std::unique_ptr<ProgramUnderTest> program_;
  Window window_ = 0;
};

XServer* RealWindowTest::server_ = nullptr;

TEST_F(RealWindowTest, StartPictureThenEscape) {
  start();
  expect_window_shows(reference_picture({}));
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
  EXPECT_EQ(program_->terminal_output(), "");
}

TEST_F(RealWindowTest, ZoomPansAndLimitKeys) {
  start();
  expect_window_shows(reference_picture({}));
  std::vector<Key> keys;
  for (const Key& k : {Key{'+', "plus"}, Key{'6', "6"}, Key{'6', "6"}, Key{'8', "8"}, Key{'4', "4"},
                       Key{'5', "5"}, Key{'.', "period"}, Key{',', "comma"}, Key{',', "comma"},
                       Key{'-', "minus"}, Key{'6', "KP_6"}}) {
    SCOPED_TRACE(k.keysym);
    type(keys, k);
    keys.push_back(k);
  }
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

TEST_F(RealWindowTest, EveryScreenPixelIsASharpBlockAtScaleThree) {
  start(3);
  expect_window_shows(reference_picture({}), 3);
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

TEST_F(RealWindowTest, ClosingTheWindowEndsTheRun) {
  start();
  expect_window_shows(reference_picture({}));
  request_close(server_->display(), window_);
  expect_orderly_end();
  EXPECT_EQ(program_->terminal_output(), "");
}

TEST_F(RealWindowTest, CtrlCInTheTerminalNeitherEndsNorDisturbsTheRun) {
  start();
  expect_window_shows(reference_picture({}));
  program_->type_in_terminal("\x03");  // Ctrl-C as the terminal's interrupt character
  EXPECT_FALSE(program_->wait_exit(500).has_value());
  type({}, Key{'+', "plus"});
  press_key(server_->name(), window_, "Escape");
  expect_orderly_end();
}

}  // namespace
}  // namespace velmyr::e2e
