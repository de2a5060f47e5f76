#include "frontend/sdl/sdl_display.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <deque>
#include <vector>

#include "frontend/sdl/png_screenshot.h"
#include "frontend/sdl/sdl_console_overlay.h"
#include "frontend/sdl/sdl_frame_conversion.h"
#include "frontend/sdl/sdl_key_input.h"
#include "frontend/sdl/sdl_video_driver.h"
#include "frontend/sdl/sdl_window_scale.h"

namespace velmyr::frontend {

namespace {

class SdlDisplay : public screen::Display {
 public:
  explicit SdlDisplay(screen::Console& console) : console_(console) {}
  ~SdlDisplay() override { close(); }

  bool open(std::string& why_not) override;
  void close() override;
  void present(const screen::ScreenState& screen, std::string_view console_text) override;
  std::optional<screen::DisplayEvent> next_event() override;
  void wait_event(std::uint32_t timeout_ms) override;

 private:
  void handle_event(const SDL_Event& event);
  void take_events();
  void show(const screen::ScreenState& screen, std::string_view console_text);
  void save_screenshot_and_say_where();

  screen::Console& console_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  KeyInput key_input_;
  std::deque<screen::DisplayEvent> events_;

  // What the window shows, so that a present with nothing changed costs a comparison only, and Print
  // Screen saves what the user sees.
  bool shown_valid_ = false;
  screen::ScreenState shown_;
  std::string shown_console_text_;
};

bool SdlDisplay::open(std::string& why_not) {
  if (window_ != nullptr) return true;
  // Ctrl-C in the terminal must not turn into a quit event, the pixels must stay sharp when scaled,
  // and an idle explorer need not keep the screen saver away.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const DisplaySettings settings{console_.environment("SDL_VIDEODRIVER"), console_.environment("DISPLAY"),
                                 console_.environment("WAYLAND_DISPLAY")};
  std::vector<std::string> built_in;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) built_in.emplace_back(SDL_GetVideoDriver(i));
  const std::string drivers = video_driver_list(built_in, settings);
  // SDL's own message for a missing window system says nothing useful, so the reason is ours.
  if (drivers.empty()) {
    why_not = no_display_reason(settings);
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why_not = no_display_reason(settings);
    return false;
  }
  const int scale = window_scale(console_.environment("VELMYR_SCALE"));
  window_ =
      SDL_CreateWindow("Velmyr", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       screen::kScreenWidth * scale, screen::kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // Integer scaling keeps every screen pixel an exact square block; the rest of the window is black.
  if (renderer_ != nullptr &&
      SDL_RenderSetLogicalSize(renderer_, screen::kScreenWidth, screen::kScreenHeight) == 0 &&
      SDL_RenderSetIntegerScale(renderer_, SDL_TRUE) == 0) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screen::kScreenWidth, screen::kScreenHeight);
  }
  if (texture_ == nullptr) {
    why_not = std::string("the window could not be made: ") + SDL_GetError();
    close();
    return false;
  }
  SDL_StartTextInput();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  shown_valid_ = false;
  key_input_ = KeyInput{};
  events_.clear();
  return true;
}

void SdlDisplay::close() {
  if (window_ == nullptr) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shown_valid_ = false;
  SDL_Quit();
}

void SdlDisplay::present(const screen::ScreenState& screen, std::string_view console_text) {
  if (texture_ == nullptr) return;
  if (shown_valid_ && shown_.memory == screen.memory && shown_.palette == screen.palette &&
      shown_console_text_ == console_text) {
    return;
  }
  show(screen, console_text);
}

void SdlDisplay::show(const screen::ScreenState& screen, std::string_view console_text) {
  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch_bytes) != 0) return;
  convert_frame(screen.memory, build_argb_lookup(screen.palette), static_cast<std::uint32_t*>(pixels),
                static_cast<std::size_t>(pitch_bytes));
  SDL_UnlockTexture(texture_);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  draw_console_overlay(renderer_, console_text);
  SDL_RenderPresent(renderer_);
  shown_.memory = screen.memory;
  shown_.palette = screen.palette;
  shown_console_text_.assign(console_text);
  shown_valid_ = true;
}

void SdlDisplay::handle_event(const SDL_Event& event) {
  using Kind = screen::DisplayEvent::Kind;
  switch (event.type) {
    case SDL_QUIT:
      events_.push_back({Kind::close, {}});
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          events_.push_back({Kind::close, {}});
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          // The window lost its picture: show it again, whatever changed.
          if (shown_valid_) show(shown_, shown_console_text_);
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
      if (const std::optional<screen::KeyEvent> key = key_input_.key_down(event.key.keysym)) {
        events_.push_back({Kind::key, *key});
      }
      break;
    case SDL_TEXTINPUT:
      for (const screen::KeyEvent& key : key_input_.text_input(event.text.text)) events_.push_back({Kind::key, key});
      break;
    default:
      break;
  }
}

void SdlDisplay::save_screenshot_and_say_where() {
  const std::string name = save_screenshot(shown_);
  if (name.empty()) {
    console_.write_diagnostic("velmyr: the screenshot could not be saved in the current directory");
    return;
  }
  char directory[4096];
  const std::string where =
      getcwd(directory, sizeof directory) != nullptr ? std::string(directory) + "/" + name : name;
  console_.write_diagnostic("velmyr: screenshot saved as " + where);
}

void SdlDisplay::take_events() {
  if (window_ == nullptr) return;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle_event(event);
}

std::optional<screen::DisplayEvent> SdlDisplay::next_event() {
  if (events_.empty()) take_events();
  if (events_.empty()) return std::nullopt;
  const screen::DisplayEvent event = events_.front();
  events_.pop_front();
  return event;
}

void SdlDisplay::wait_event(std::uint32_t timeout_ms) {
  if (window_ == nullptr || !events_.empty()) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout_ms)) == 1) handle_event(event);
}

}  // namespace

std::unique_ptr<screen::Display> make_sdl_display(screen::Console& console) {
  return std::make_unique<SdlDisplay>(console);
}

}  // namespace velmyr::frontend
