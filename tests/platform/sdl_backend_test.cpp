/*
 * Exercises the backend from make_sdl_backend through its public calls, and replaces the outside
 * world with state of the test process. The window tests queue made-up SDL events, let pump_events
 * or wait_idle translate them, and read the outcome from the keyboard state that the screen code
 * shares. The other tests swap environment variables, the SIGINT handler or the standard file
 * descriptors around the calls. All of these belong to the whole process, so each swap has to be
 * undone before the next test runs.
 */
#include "platform/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/indexed_screen.h"
#include "screen/key_polling.h"

namespace velmyr::platform {
namespace {

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnvironment {
 public:
  // Keeps the pointer to the name, not a copy, so the name must outlive the object; string
  // literals do. A null value removes the variable for the object's life.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string at once, because the setenv or unsetenv below may
    // invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty means that the variable did not exist, which is different from an empty value: the
  // destructor then removes it instead of setting it to "".
  std::optional<std::string> old_;
};

// Puts file descriptor `fd` onto `target` (0 or 1) for the life of the object.
class ScopedRedirection {
 public:
  // The dup must come before the dup2, which closes what the target referred to. Members are
  // initialised in declaration order and the body runs last, so this holds. The caller still owns
  // fd and closes it.
  ScopedRedirection(int fd, int target) : target_(target), saved_(dup(target)) { dup2(fd, target); }
  ~ScopedRedirection() {
    // dup2 also closes the redirected copy, so a pipe or file is no longer held open through the
    // target.
    dup2(saved_, target_);
    close(saved_);
  }

 private:
  int target_;
  int saved_;
};

void push_key_down(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mods) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = keycode;
  e.key.keysym.mod = mods;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event starts zeroed and the last byte is left out of the copy, so the text stays
  // terminated even when it is cut short.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

std::vector<screen::KeyEvent> take_all() {
  std::vector<screen::KeyEvent> events;
  while (screen::key_event_waiting()) events.push_back(screen::take_key_event());
  return events;
}

// The window on SDL's dummy video driver, which draws nowhere, so the event path runs without a
// window system.
class SdlBackendWindowTest : public ::testing::Test {
 protected:
  // The state is reset before the display opens, so keys left by another test cannot reach this
  // one. TearDown also runs after a skip, so close_display must accept a display that never
  // opened.
  void SetUp() override {
    screen::reset_keyboard_state();
    screen::reset_screen_state();
    std::string why_not;
    if (!backend_->open_display(why_not)) GTEST_SKIP() << "SDL's dummy video driver: " << why_not;
  }
  void TearDown() override {
    backend_->close_display();
    screen::reset_keyboard_state();
  }

  // Declared before the backend, so that the driver is chosen before the backend exists and the
  // old setting returns only after it is destroyed.
  ScopedEnvironment driver_{"SDL_VIDEODRIVER", "dummy"};
  std::unique_ptr<Backend> backend_ = make_sdl_backend();
};

// The character of '+' comes from the text event and its scan code 0x0D from the key press before
// it, so the two make one key event. F1 and keypad 8 without num lock bring no text and give
// character 0 with their scan codes.
TEST_F(SdlBackendWindowTest, KeyPressesAndTheirTextBecomeKeyEvents) {
  push_key_down(SDL_SCANCODE_EQUALS, '=', KMOD_LSHIFT);
  push_text("+");
  push_key_down(SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
  push_key_down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE);
  backend_->pump_events();
  const std::vector<screen::KeyEvent> expected = {{'+', 0x0D}, {0, 0x3B}, {0, 0x48}};
  EXPECT_EQ(take_all(), expected);
  EXPECT_FALSE(screen::keyboard_state().close_requested);
}

TEST_F(SdlBackendWindowTest, TheEventThatEndsAnIdleWaitIsKept) {
  push_key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE);
  // There is no pump_events call here: the wait itself takes the event from SDL's queue and must
  // pass it on.
  backend_->wait_idle();
  const std::vector<screen::KeyEvent> expected = {{27, 0x01}};
  EXPECT_EQ(take_all(), expected);
}

TEST_F(SdlBackendWindowTest, IdleWaitEndsWithoutEvents) {
  backend_->present(screen::screen_state());
  // Nothing is pushed beforehand, so the wait needs a time limit of its own; without one the test
  // would hang instead of failing.
  backend_->wait_idle();
  EXPECT_FALSE(screen::key_event_waiting());
}

TEST_F(SdlBackendWindowTest, QuitAndWindowCloseRequestTheEnd) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  backend_->pump_events();
  EXPECT_TRUE(screen::keyboard_state().close_requested);

  // Cleared by hand, so that the second expectation depends on the window event and not on the
  // flag left by SDL_QUIT.
  screen::keyboard_state().close_requested = false;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  backend_->pump_events();
  EXPECT_TRUE(screen::keyboard_state().close_requested);
}

TEST_F(SdlBackendWindowTest, PresentsAnyScreenAndReopens) {
  screen::ScreenState& s = screen::screen_state();
  s.palette = screen::default_palette();
  // 7 is odd, so i * 7 modulo 256 runs through all 256 values in each 256 bytes, and every palette
  // entry gets drawn.
  for (std::size_t i = 0; i < s.memory.size(); ++i) s.memory[i] = static_cast<std::uint8_t>(i * 7);
  backend_->present(s);
  backend_->show_console_text("\r\nOverflow\r\n");
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  backend_->pump_events();
  backend_->close_display();
  std::string why_not;
  ASSERT_TRUE(backend_->open_display(why_not)) << why_not;
  backend_->present(s);
}

TEST(SdlBackendDisplay, ExplicitDriverThatDoesNotStart) {
  ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-driver");
  const std::unique_ptr<Backend> backend = make_sdl_backend();
  std::string why_not;
  EXPECT_FALSE(backend->open_display(why_not));
  EXPECT_EQ(why_not, "the video driver SDL_VIDEODRIVER=no-such-driver did not start");
}

TEST(SdlBackendDisplay, NoWindowSystemNamed) {
  // A driver named in the surrounding environment would be tried first and hide the case of no
  // window system.
  ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
  ScopedEnvironment x11("DISPLAY", nullptr);
  ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
  const std::unique_ptr<Backend> backend = make_sdl_backend();
  std::string why_not;
  EXPECT_FALSE(backend->open_display(why_not));
  EXPECT_EQ(why_not, "DISPLAY is not set, so there is no window system to show the screen on");
}

volatile std::sig_atomic_t interrupts_seen = 0;
void count_interrupt(int) { interrupts_seen = interrupts_seen + 1; }

TEST(SdlBackendBreak, InterruptIgnoredForTheRunThenPutBack) {
  struct sigaction counting {};
  counting.sa_handler = count_interrupt;
  sigemptyset(&counting.sa_mask);
  struct sigaction original {};
  // The counting handler goes in before the backend exists, so it is the one to be put back. With
  // the default action restored instead, the second raise would end the test process.
  ASSERT_EQ(sigaction(SIGINT, &counting, &original), 0);
  interrupts_seen = 0;
  {
    const std::unique_ptr<Backend> backend = make_sdl_backend();
    backend->disable_break();
    struct sigaction during {};
    sigaction(SIGINT, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    // raise returns only after a handler has run, so the count can be read on the next line.
    raise(SIGINT);
    EXPECT_EQ(interrupts_seen, 0);
    backend->restore_break();
    raise(SIGINT);
    EXPECT_EQ(interrupts_seen, 1);
    // A backend that ends with break still off puts it back as well.
    backend->disable_break();
  }
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, count_interrupt);
  sigaction(SIGINT, &original, nullptr);
}

TEST(SdlBackendConsole, ReadsStandardInputByteByByteToItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x\0\xff", 3), 3);
  // With the write end closed, the reads after the third byte meet the end of the input; left
  // open, they would block for ever.
  close(fds[1]);
  const std::unique_ptr<Backend> backend = make_sdl_backend();
  std::vector<std::optional<std::uint8_t>> got;
  {
    ScopedRedirection stdin_from_pipe(fds[0], STDIN_FILENO);
    // Five reads for three bytes: neither the 0 nor the 0xFF may pass for the end, and the end
    // must be reported again when asked again.
    for (int i = 0; i < 5; ++i) got.push_back(backend->read_input_byte());
  }
  close(fds[0]);
  const std::vector<std::optional<std::uint8_t>> expected = {'x', 0, 0xFF, std::nullopt, std::nullopt};
  EXPECT_EQ(got, expected);
}

TEST(SdlBackendConsole, WritesStandardOutputCompletely) {
  char path[] = "/tmp/velmyr_output_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; i < 300000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  text += "\r\nend";
  const std::unique_ptr<Backend> backend = make_sdl_backend();
  {
    // Text still buffered in stdout would otherwise be flushed into the file later and spoil the
    // comparison.
    std::fflush(stdout);
    ScopedRedirection stdout_to_file(fd, STDOUT_FILENO);
    backend->write_output(text);
    backend->write_output("");
  }
  // The 16 spare bytes let surplus output show up as a count above text.size().
  std::string written(text.size() + 16, '\0');
  // Reads from offset 0 explicitly, because the duplicated descriptor shares its file position
  // with fd, which the writes left at the end.
  const ssize_t n = pread(fd, written.data(), written.size(), 0);
  close(fd);
  unlink(path);
  ASSERT_EQ(n, static_cast<ssize_t>(text.size()));
  written.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(written, text);
}

TEST(SdlBackendConsole, Environment) {
  ScopedEnvironment set("VELMYR_TEST_VARIABLE", "value 1");
  ScopedEnvironment empty("VELMYR_TEST_EMPTY", "");
  ScopedEnvironment unset("VELMYR_TEST_UNSET", nullptr);
  const std::unique_ptr<Backend> backend = make_sdl_backend();
  EXPECT_EQ(backend->environment("VELMYR_TEST_VARIABLE"), "value 1");
  EXPECT_EQ(backend->environment("VELMYR_TEST_EMPTY"), "");
  EXPECT_EQ(backend->environment("VELMYR_TEST_UNSET"), std::nullopt);
}

}  // namespace
}  // namespace velmyr::platform
