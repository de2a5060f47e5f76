/*
 * Drives the SDL display through SDL's own event queue: the helpers push made-up key, text, window
 * and drop events, and take_all gathers what the display makes of them. A separate display thread
 * does the translating, so results are waited for and not read at once. The fixture opens the
 * display on a driver without a window and closes it after each test. The two tests at the end
 * work without the fixture, because they need open() to fail.
 */
#include "frontend/sdl/sdl_display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "explorer/place_text.h"
#include "frontend/posix/posix_console.h"
#include "frontend/scoped_process_state.h"
#include "frontend/sdl/png_screenshot.h"
#include "screen/indexed_screen.h"

namespace velmyr::frontend {
namespace {

// An ASSERT in a helper leaves only the helper, so after a failed push the calling test goes on
// and fails again on the missing event.
void push_key_down(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mods) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = keycode;
  e.key.keysym.mod = mods;
  // SDL copies the event into its queue, so a local one will do. It returns 1 when queued, 0 when
  // filtered out and a negative number on error.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The last byte is left alone and is zero from the initialisation, so the text stays terminated
  // even when it is cut to fit.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The events the display thread hands over from SDL's queue: waits until `count` have come (or a
// second has passed), then takes whatever else is waiting.
std::vector<screen::DisplayEvent> take_all(screen::Display& display, std::size_t count) {
  // The result can be shorter than count after the deadline, or longer if extra events came.
  // Comparing the whole vector therefore catches both a lost event and a surplus one.
  std::vector<screen::DisplayEvent> events;
  const std::uint64_t deadline = SDL_GetTicks64() + 1000;
  while (events.size() < count && SDL_GetTicks64() < deadline) {
    // Short waits let the loop look at the deadline again. With a count of 0 the loop is skipped
    // and only the wait after it is made.
    display.wait_event(50);
    while (const std::optional<screen::DisplayEvent> e = display.next_event()) events.push_back(*e);
  }
  // Anything more comes within a rest of the display thread.
  display.wait_event(40);
  while (const std::optional<screen::DisplayEvent> e = display.next_event()) events.push_back(*e);
  return events;
}

screen::DisplayEvent key(std::uint8_t char_code, std::uint8_t scan_code) {
  return {screen::DisplayEvent::Kind::key, {char_code, scan_code}};
}

const screen::DisplayEvent kClose{screen::DisplayEvent::Kind::close, {}};

// The window on SDL's dummy video driver, which draws nowhere, so the event path runs without a
// window system.
class SdlDisplayTest : public ::testing::Test {
 protected:
  // TearDown runs after a skip too, so close() is also called on a display that did not open.
  void SetUp() override {
    std::string why_not;
    if (!display_->open(why_not)) GTEST_SKIP() << "SDL's dummy video driver: " << why_not;
  }
  void TearDown() override { display_->close(); }

  screen::ScreenState screen_;
  // Members are built in the order they are declared, so the driver is named before the display
  // exists. The display comes last because it is given console_, and it is therefore destroyed
  // first.
  ScopedEnvironment driver_{"SDL_VIDEODRIVER", "dummy"};
  PosixConsole console_;
  std::unique_ptr<screen::Display> display_ = make_sdl_display(console_);
};

TEST_F(SdlDisplayTest, KeyPressesAndTheirTextBecomeKeyEvents) {
  // A press and its text make one event: the character comes from the text, "+" and not "=", and
  // the scan code from the key. F1 and keypad 8 have no text and come with character 0, so four
  // pushes give three events.
  push_key_down(SDL_SCANCODE_EQUALS, '=', KMOD_LSHIFT);
  push_text("+");
  push_key_down(SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
  push_key_down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE);
  const std::vector<screen::DisplayEvent> expected = {key('+', 0x0D), key(0, 0x3B), key(0, 0x48)};
  EXPECT_EQ(take_all(*display_, expected.size()), expected);
}

TEST_F(SdlDisplayTest, TheEventThatEndsAnIdleWaitIsKept) {
  push_key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE);
  // This wait is ended by the key press and must leave it for next_event, where take_all then
  // finds it.
  display_->wait_event(1000);
  const std::vector<screen::DisplayEvent> expected = {key(27, 0x01)};
  EXPECT_EQ(take_all(*display_, expected.size()), expected);
}

TEST_F(SdlDisplayTest, IdleWaitEndsWithoutEvents) {
  display_->present(screen_, "");
  display_->wait_event(20);
  EXPECT_TRUE(take_all(*display_, 0).empty());
}

TEST_F(SdlDisplayTest, QuitAndWindowCloseRequestTheEnd) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_EQ(take_all(*display_, 1), std::vector<screen::DisplayEvent>{kClose});

  // The earlier request did not close the display; it only reported it, so a second request still
  // comes through.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  EXPECT_EQ(take_all(*display_, 1), std::vector<screen::DisplayEvent>{kClose});
}

TEST_F(SdlDisplayTest, PresentsAnyScreenAndReopens) {
  screen::ScreenState& s = screen_;
  s.palette = screen::default_palette();
  // Since 7 is odd, the bytes run through all 256 values before they repeat: i = 37 gives 259,
  // stored as 3.
  for (std::size_t i = 0; i < s.memory.size(); ++i) s.memory[i] = static_cast<std::uint8_t>(i * 7);
  display_->present(s, "");
  display_->present(s, "\r\nOverflow\r\n");
  // An exposed window is a matter of redrawing, so no event may come out of it.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  EXPECT_TRUE(take_all(*display_, 0).empty());
  display_->close();
  std::string why_not;
  // The same object must open again after close(); TearDown closes it this second time.
  ASSERT_TRUE(display_->open(why_not)) << why_not;
  display_->present(s, "");
}

void push_drop(const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  // Whoever takes a drop event frees its file name with SDL_free, so the name has to come from
  // SDL's allocator.
  e.drop.file = SDL_strdup(path.c_str());
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A saved picture dropped on the window asks for its place; any other file is refused in one line on
// standard error, and asks for nothing.
TEST_F(SdlDisplayTest, ADroppedPictureAsksForItsPlace) {
  const std::string dir = ::testing::TempDir();
  const std::string picture = dir + "velmyr-drop-test.png";
  const std::string other = dir + "velmyr-drop-test.txt";
  const std::string place = "velmyr=1&re=-1.76&im=0&zoom=6400&step=0.0003124999930150807&limit=60";
  std::FILE* file = std::fopen(picture.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(write_screenshot_png(file, screen_, place), 0);
  // Closed before the drop, so that the display thread reads a complete picture.
  std::fclose(file);
  file = std::fopen(other.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("not a picture", file);
  std::fclose(file);

  push_drop(picture);
  const std::vector<screen::DisplayEvent> expected = {screen::DisplayEvent{*explorer::read_place(place).view}};
  EXPECT_EQ(take_all(*display_, 1), expected);
  ::testing::internal::CaptureStderr();
  // The display thread takes SDL's events in order: once the picture dropped after the other file
  // has come, the other file's drop was taken and its line written.
  push_drop(other);
  // Only this drop yields an event, so waiting for one is enough to know that both were handled
  // before the captured text is read.
  push_drop(picture);
  EXPECT_EQ(take_all(*display_, 1), expected);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "velmyr: " + other + ": it is not a PNG file\n");
  std::remove(picture.c_str());
  std::remove(other.c_str());
}

TEST(SdlDisplayOpen, ExplicitDriverThatDoesNotStart) {
  // Set before the display is made and opened; the reason given below repeats this value.
  ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-driver");
  PosixConsole console;
  const std::unique_ptr<screen::Display> display = make_sdl_display(console);
  std::string why_not;
  EXPECT_FALSE(display->open(why_not));
  EXPECT_EQ(why_not, "the video driver SDL_VIDEODRIVER=no-such-driver did not start");
}

TEST(SdlDisplayOpen, NoWindowSystemNamed) {
  // A null value stands for an unset variable. All three are cleared so that the desktop the tests
  // run on cannot lend the display a window system.
  ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
  ScopedEnvironment x11("DISPLAY", nullptr);
  ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
  PosixConsole console;
  const std::unique_ptr<screen::Display> display = make_sdl_display(console);
  std::string why_not;
  EXPECT_FALSE(display->open(why_not));
  EXPECT_EQ(why_not, "DISPLAY is not set, so there is no window system to show the screen on");
}

}  // namespace
}  // namespace velmyr::frontend
