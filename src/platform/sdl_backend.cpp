/*
 * Drives one SDL window, the keyboard and the process's standard streams behind the Backend
 * interface. Screen memory and palette are converted into a streaming texture and scaled onto the
 * window, while a copy of what was last drawn lets unchanged frames be skipped. SDL events go
 * through handle_event, which feeds key presses and their text to key_input_, raises the close
 * request or marks the picture stale. Input is polled through pump_events or awaited through
 * wait_idle, which also paces refreshes. Until open_display succeeds, drawing and event calls do
 * nothing and wait_idle merely sleeps.
 */
#include "platform/sdl_backend.h"

#include <SDL.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_screenshot.h"
#include "platform/sdl_console_overlay.h"
#include "platform/sdl_frame_conversion.h"
#include "platform/sdl_key_input.h"
#include "platform/sdl_video_driver.h"
#include "platform/sdl_window_scale.h"
#include "screen/key_polling.h"

namespace velmyr::platform {

namespace {

// The real machine: a resizable window showing the indexed screen in whole-pixel blocks, its key
// events, and the process's standard streams and environment.
class SdlBackend : public Backend {
 public:
  // Both calls return at once when there is nothing to undo, so an earlier explicit close or
  // restore does no harm.
  ~SdlBackend() override {
    close_display();
    restore_break();
  }

  bool open_display(std::string& why_not) override;
  void close_display() override;
  void present(const screen::ScreenState& screen) override;
  void pump_events() override;
  void wait_idle() override;
  std::uint64_t now_ms() override;

  bool input_is_terminal() override { return isatty(STDIN_FILENO) == 1; }
  bool output_is_terminal() override { return isatty(STDOUT_FILENO) == 1; }
  std::optional<std::uint8_t> read_input_byte() override;
  std::optional<std::uint8_t> read_console_key() override;
  void write_output(std::string_view bytes) override { write_all(STDOUT_FILENO, bytes); }
  void show_console_text(std::string_view all_text_so_far) override;
  void write_diagnostic(std::string_view line) override;
  std::optional<std::string> environment(const char* name) override;

  void disable_break() override;
  void restore_break() override;

 private:
  static void write_all(int fd, std::string_view bytes);
  void handle_event(const SDL_Event& event);
  void present_if_due();
  void save_screenshot_and_say_where();
  bool shows(const screen::ScreenState& screen) const;

  // A non-null window_ means the display is open. The three are created in this order and
  // destroyed in reverse, because each depends on the one before.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  KeyInput key_input_;

  // What the window shows, so that a present with nothing changed costs a comparison only.
  bool shown_valid_ = false;
  std::array<std::uint8_t, screen::kScreenBytes> shown_memory_{};
  std::array<screen::PaletteColour, screen::kPaletteEntries> shown_palette_{};
  // now_ms() at the last completed present; a skipped or failed one leaves it alone, so the next
  // is not delayed.
  std::uint64_t last_present_ms_ = 0;
  std::string console_text_;  // drawn over the picture until the display closes

  bool break_disabled_ = false;
  // Holds the earlier SIGINT action, meaningful only while break_disabled_ is true.
  struct sigaction saved_interrupt_ {};
};

bool SdlBackend::open_display(std::string& why_not) {
  if (window_ != nullptr) return true;
  // Ctrl-C in the terminal must not turn into a quit event, the pixels must stay sharp when scaled,
  // and an idle explorer need not keep the screen saver away.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const DisplaySettings settings{environment("SDL_VIDEODRIVER"), environment("DISPLAY"),
                                 environment("WAYLAND_DISPLAY")};
  std::vector<std::string> built_in;
  // SDL answers these two queries before SDL_Init, so the driver list can be settled first.
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) built_in.emplace_back(SDL_GetVideoDriver(i));
  const std::string drivers = video_driver_list(built_in, settings);
  // SDL's own message for a missing window system says nothing useful, so the reason is ours.
  if (drivers.empty()) {
    why_not = no_display_reason(settings);
    return false;
  }
  // Must precede SDL_Init, which reads the hint when it picks a video driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why_not = no_display_reason(settings);
    return false;
  }
  const int scale = window_scale(environment("VELMYR_SCALE"));
  window_ =
      SDL_CreateWindow("Velmyr", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       screen::kScreenWidth * scale, screen::kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  // Each step runs only if the one before succeeded, so a null texture_ below stands for a failure
  // anywhere in the chain.
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // Integer scaling keeps every screen pixel an exact square block; the rest of the window is black.
  if (renderer_ != nullptr &&
      SDL_RenderSetLogicalSize(renderer_, screen::kScreenWidth, screen::kScreenHeight) == 0 &&
      SDL_RenderSetIntegerScale(renderer_, SDL_TRUE) == 0) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screen::kScreenWidth, screen::kScreenHeight);
  }
  if (texture_ == nullptr) {
    // The SDL error is copied before close_display, whose own SDL calls could replace it.
    why_not = std::string("the window could not be made: ") + SDL_GetError();
    close_display();
    return false;
  }
  // Typing keys wait for SDL_TEXTINPUT to learn their character, and SDL sends that event only
  // while text input is on.
  SDL_StartTextInput();
  // This colour stays set on the renderer, so the clear in present also paints the borders black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  shown_valid_ = false;
  // A press still waiting for its text from an earlier window must not claim the first character
  // typed in this one.
  key_input_ = KeyInput{};
  return true;
}

void SdlBackend::close_display() {
  if (window_ == nullptr) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shown_valid_ = false;
  console_text_.clear();
  SDL_Quit();
}

void SdlBackend::show_console_text(std::string_view all_text_so_far) {
  console_text_.assign(all_text_so_far);
  // shows() does not compare the console text, so without this an unchanged screen would skip the
  // redraw. With no window the text is kept and drawn by the first present after opening.
  shown_valid_ = false;
  present(screen::screen_state());
}

bool SdlBackend::shows(const screen::ScreenState& screen) const {
  return shown_valid_ && shown_memory_ == screen.memory && shown_palette_ == screen.palette;
}

void SdlBackend::present(const screen::ScreenState& screen) {
  if (texture_ == nullptr || shows(screen)) return;
  void* pixels = nullptr;
  int pitch_bytes = 0;
  // A failed lock returns before the shown copies change, so the same picture is tried again at
  // the next present.
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch_bytes) != 0) return;
  // The pitch is passed on because a texture row may be longer than width * 4 bytes. The whole
  // frame is written, as a locked texture need not hold its old pixels.
  convert_frame(screen.memory, build_argb_lookup(screen.palette), static_cast<std::uint32_t*>(pixels),
                static_cast<std::size_t>(pitch_bytes));
  SDL_UnlockTexture(texture_);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  draw_console_overlay(renderer_, console_text_);
  SDL_RenderPresent(renderer_);
  shown_memory_ = screen.memory;
  shown_palette_ = screen.palette;
  shown_valid_ = true;
  last_present_ms_ = now_ms();
}

void SdlBackend::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Only a request is recorded; the window stays open until close_display.
      screen::keyboard_state().close_requested = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          screen::keyboard_state().close_requested = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          // The window lost its picture: show it again at the next refresh, whatever changed.
          shown_valid_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      // Print Screen is the user's, never the explorer's: it saves the screen as a PNG.
      if (event.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN && event.key.repeat == 0) {
        save_screenshot_and_say_where();
      }
      key_input_.key_down(event.key.keysym);
      break;
    case SDL_TEXTINPUT:
      key_input_.text_input(event.text.text);
      break;
    default:
      break;
  }
}

void SdlBackend::save_screenshot_and_say_where() {
  const std::string name = save_screenshot(screen::screen_state());
  if (name.empty()) {
    write_diagnostic("velmyr: the screenshot could not be saved in the current directory");
    return;
  }
  char directory[4096];
  // If the directory cannot be read or its path does not fit the buffer, the bare file name is
  // reported.
  const std::string where =
      getcwd(directory, sizeof directory) != nullptr ? std::string(directory) + "/" + name : name;
  write_diagnostic("velmyr: screenshot saved as " + where);
}

void SdlBackend::pump_events() {
  if (window_ == nullptr) return;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle_event(event);
  // A stale window is redrawn at once, without the interval test; a mere change of screen contents
  // waits for present_if_due.
  if (!shown_valid_) present(screen::screen_state());
}

void SdlBackend::present_if_due() {
  // The clock is steady, so this unsigned difference cannot wrap below zero.
  if (now_ms() - last_present_ms_ >= kRefreshIntervalMs) present(screen::screen_state());
}

void SdlBackend::wait_idle() {
  if (window_ == nullptr) {
    // Without a window there are no events to wait for; sleeping keeps a polling caller from
    // spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(kRefreshIntervalMs));
    return;
  }
  present_if_due();
  // A change that could not be shown yet sets the wake-up; otherwise the next refresh does.
  const std::uint64_t since_present_ms = now_ms() - last_present_ms_;
  // With an interval of 20 ms and a present 5 ms ago, a pending change waits 15 ms. The second
  // test also keeps the subtraction from wrapping when a present failed after its time had come.
  const std::uint64_t timeout_ms = !shows(screen::screen_state()) && since_present_ms < kRefreshIntervalMs
                                       ? kRefreshIntervalMs - since_present_ms
                                       : kRefreshIntervalMs;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout_ms)) == 1) {
    // The wait has already taken this event off the queue, so it is handled before the later ones
    // to keep keys in order.
    handle_event(event);
    pump_events();
  }
  present_if_due();
}

std::uint64_t SdlBackend::now_ms() {
  using namespace std::chrono;
  // Counts from an arbitrary start, so only differences between two readings mean anything.
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::optional<std::uint8_t> SdlBackend::read_input_byte() {
  for (;;) {
    std::uint8_t byte = 0;
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    // A signal that interrupts the read is no end of input, so the read is retried; end of file
    // and other errors both give nothing.
    if (n < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

std::optional<std::uint8_t> SdlBackend::read_console_key() {
  termios saved{};
  // Fails when standard input is a pipe or file, which needs no mode change to deliver single
  // bytes.
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return read_input_byte();
  termios raw = saved;
  // Without ICANON a key arrives before Enter is pressed, and without ECHO it is not printed. ISIG
  // is untouched, so the interrupt key still raises SIGINT.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // The read blocks until one byte is there, with no time limit.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const std::optional<std::uint8_t> key = read_input_byte();
  // Runs whether or not a byte came, so the terminal gets its line mode and echo back.
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

void SdlBackend::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // write may take only part: of 10 bytes with 4 accepted, the remaining 6 go round again. An
    // error other than an interruption drops the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void SdlBackend::write_diagnostic(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  write_all(STDERR_FILENO, text);
}

std::optional<std::string> SdlBackend::environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable gives nothing, while one set to nothing gives an empty string.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The terminal's interrupt key is ignored for the run; keys come from the window, where Ctrl-C is an
// ordinary key and Ctrl-Break the break event.
void SdlBackend::disable_break() {
  // A second call would save the ignoring action as the earlier one, and restore_break could then
  // never bring the real one back.
  if (break_disabled_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGINT, &ignore, &saved_interrupt_) == 0) break_disabled_ = true;
}

void SdlBackend::restore_break() {
  if (!break_disabled_) return;
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  break_disabled_ = false;
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }

}  // namespace velmyr::platform
