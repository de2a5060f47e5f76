#include "frontend/sdl/sdl_display.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "explorer/place_text.h"
#include "frontend/posix/termination_signals.h"
#include "frontend/sdl/display_mailbox.h"
#include "frontend/sdl/frame_shrink.h"
#include "frontend/sdl/place_file.h"
#include "frontend/sdl/png_screenshot.h"
#include "frontend/sdl/redirection_notices.h"
#include "frontend/sdl/sdl_clipboard.h"
#include "frontend/sdl/sdl_console_overlay.h"
#include "frontend/sdl/sdl_frame_conversion.h"
#include "frontend/sdl/sdl_history_input.h"
#include "frontend/sdl/sdl_key_input.h"
#include "frontend/sdl/sdl_pointer_input.h"
#include "frontend/sdl/sdl_video_driver.h"
#include "frontend/sdl/sdl_window_scale.h"
#include "frontend/sdl/x11_connection.h"
#include "screen/display_refresh.h"

namespace velmyr::frontend {

namespace {

// The window's largest size, in screen multiples: larger sizes only cost memory in the window
// system's libraries, which fail far beyond it.
constexpr int kLargestWindowScale = 16;

// How long the making of a window that was lost on the way may still take: SDL usually meets the
// window system's refusals and goes on, but some of its waits (for the window's mapping) never end
// once another client has destroyed the window.
constexpr int kLostWindowMakingMs = 2000;  // also the time a lost window's ending may take

class SdlDisplay : public DesktopDisplay {
 public:
  explicit SdlDisplay(screen::Console& console) : console_(console) {}
  ~SdlDisplay() override { close(); }

  bool open(std::string& why_not) override;
  void close() override;
  void present(const screen::ScreenState& screen, std::string_view console_text) override;
  std::optional<screen::DisplayEvent> next_event() override;
  void wait_event(std::uint32_t timeout_ms) override;
  void show_place(const screen::ViewState& view, screen::PlaceEntry entry) override;
  bool display_thread_let_go() const override { return let_go_.load(); }

 private:
  // The display thread: every SDL call of the window lives here.
  void run_display_thread();
  bool open_window(std::string& why_not);
  void close_window();
  void serve_window();
  void handle_event(const SDL_Event& event, std::vector<screen::DisplayEvent>& out);
  void take_events();
  // Shows the shown frame.
  void show();
  SDL_Texture* shrunk(const ScreenPlacement& at);
  // Where the screen lies in the window now. The window is made without high-DPI output, so its
  // drawing pixels are the pointer's window coordinates.
  ScreenPlacement placement();
  bool window_too_large();
  void save_screenshot_and_say_where();
  void take_dropped_file(const char* path, std::vector<screen::DisplayEvent>& out);
  void take_clipboard_command(ClipboardCommand command, std::vector<screen::DisplayEvent>& out);
  void rest(int x11_fd);
  void wake_display_thread();

  static void on_lost(void* self);
  static void on_parked(void* self);

  screen::Console& console_;
  DisplayMailbox mailbox_;
  std::thread thread_;
  int wake_fd_ = -1;
  bool open_ = false;
  RedirectionNotices said_notices_;
  bool termination_told_ = false;
  // Set by either thread; read by the program's entry at the end.
  std::atomic<bool> let_go_{false};

  // The explorer's side: the frame it fills next, and the last one handed over (none since the
  // display opened: nullptr), which it only reads, so that a present with nothing new costs a
  // comparison only.
  std::unique_ptr<DisplayFrame> spare_ = std::make_unique<DisplayFrame>();
  const DisplayFrame* submitted_ = nullptr;

  // The display thread's side.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The screen with the console text over it, at one window pixel per screen pixel; copied to the
  // window at its placement, which also maps the pointer back to screen pixels.
  SDL_Texture* composed_ = nullptr;
  // In a window smaller than the screen: the composed screen read back, and shrunk to the window.
  ArgbScreen composed_pixels_{};
  SDL_Texture* shrunk_ = nullptr;
  KeyInput key_input_;
  PointerDrag drag_;
  // What the window shows, so that a window that lost its picture gets it back and Print Screen
  // saves what the user sees.
  std::unique_ptr<DisplayFrame> shown_ = std::make_unique<DisplayFrame>();
  bool shown_valid_ = false;
  bool redraw_ = false;
};

bool SdlDisplay::open(std::string& why_not) {
  if (open_) return true;
  if (wake_fd_ < 0) wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  mailbox_.reset();
  submitted_ = nullptr;
  termination_told_ = false;
  thread_ = std::thread([this] { run_display_thread(); });
  std::unique_lock<std::mutex> lock(mailbox_.mutex);
  mailbox_.changed.wait(lock, [this] { return mailbox_.open_done || mailbox_.parked || mailbox_.lost; });
  if (!mailbox_.open_done && !mailbox_.parked) {
    mailbox_.changed.wait_for(lock, std::chrono::milliseconds(kLostWindowMakingMs),
                              [this] { return mailbox_.open_done || mailbox_.parked; });
  }
  if (!mailbox_.open_done) {
    // The thread is parked in a broken connection, or waits inside SDL for a destroyed window.
    why_not = mailbox_.parked ? "the window system went away while the window was being made"
                              : "another program destroyed the window while it was being made";
    lock.unlock();
    let_go_.store(true);
    thread_.detach();
    return false;
  }
  if (!mailbox_.opened) {
    why_not = mailbox_.why_not;
    lock.unlock();
    thread_.join();
    return false;
  }
  open_ = true;
  return true;
}

void SdlDisplay::close() {
  if (!open_) return;
  open_ = false;
  std::unique_lock<std::mutex> lock(mailbox_.mutex);
  mailbox_.stop = true;
  lock.unlock();
  mailbox_.changed.notify_all();
  wake_display_thread();
  lock.lock();
  mailbox_.changed.wait(lock, [this] { return mailbox_.finished || mailbox_.parked || mailbox_.lost; });
  if (!mailbox_.finished && !mailbox_.parked) {
    mailbox_.changed.wait_for(lock, std::chrono::milliseconds(kLostWindowMakingMs),
                              [this] { return mailbox_.finished || mailbox_.parked; });
  }
  const bool let_go = !mailbox_.finished;
  lock.unlock();
  // A thread parked in the dead connection's libraries, or waiting inside SDL for events of a window
  // destroyed under it, may never return; the process ends around it.
  if (let_go) {
    let_go_.store(true);
    thread_.detach();
  } else {
    thread_.join();
  }
}

void SdlDisplay::present(const screen::ScreenState& screen, std::string_view console_text) {
  if (!open_) return;
  if (submitted_ != nullptr && screen::same_picture(submitted_->screen, screen) &&
      submitted_->console_text == console_text) {
    return;
  }
  spare_->screen.memory = screen.memory;
  spare_->screen.palette = screen.palette;
  spare_->console_text.assign(console_text);
  submitted_ = mailbox_.hand_over(spare_);
  wake_display_thread();
}

std::optional<screen::DisplayEvent> SdlDisplay::next_event() {
  if (!open_) return std::nullopt;
  // A termination signal asks for the end as the window's close button does.
  if (!termination_told_ && pending_termination_signal() != 0) {
    termination_told_ = true;
    return screen::DisplayEvent{screen::DisplayEvent::Kind::close, {}};
  }
  return mailbox_.take_event();
}

void SdlDisplay::wait_event(std::uint32_t timeout_ms) {
  if (!open_ || pending_termination_signal() != 0) return;
  mailbox_.wait_for_event(timeout_ms);
}

void SdlDisplay::show_place(const screen::ViewState& view, screen::PlaceEntry) {
  // Kept as text, the form the screenshots' chunk and the clipboard take.
  mailbox_.keep_place(explorer::place_text(view));
}

void SdlDisplay::wake_display_thread() {
  const std::uint64_t one = 1;
  if (::write(wake_fd_, &one, sizeof one) < 0) {
    // The counter is saturated: the display thread has a wake-up waiting already.
  }
}

void SdlDisplay::on_lost(void* self) {
  DisplayMailbox& m = static_cast<SdlDisplay*>(self)->mailbox_;
  {
    const std::lock_guard<std::mutex> lock(m.mutex);
    if (m.lost) return;
    m.lost = true;
    m.events.push_back({screen::DisplayEvent::Kind::lost, {}});
  }
  m.changed.notify_all();
}

void SdlDisplay::on_parked(void* self) {
  DisplayMailbox& m = static_cast<SdlDisplay*>(self)->mailbox_;
  {
    const std::lock_guard<std::mutex> lock(m.mutex);
    m.parked = true;
  }
  m.changed.notify_all();
}

void SdlDisplay::run_display_thread() {
  // Signals are the explorer thread's to take: its waits end on them.
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

  std::string why_not;
  const bool opened = open_window(why_not);
  {
    const std::lock_guard<std::mutex> lock(mailbox_.mutex);
    mailbox_.open_done = true;
    mailbox_.opened = opened;
    mailbox_.why_not = why_not;
  }
  mailbox_.changed.notify_all();
  if (!opened) {
    // SDL keeps its error text per thread, and only its own threads free theirs at their end.
    SDL_TLSCleanup();
    return;
  }
  serve_window();
  SDL_TLSCleanup();
  {
    const std::lock_guard<std::mutex> lock(mailbox_.mutex);
    mailbox_.finished = true;
  }
  mailbox_.changed.notify_all();
}

bool SdlDisplay::open_window(std::string& why_not) {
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
  install_x11_error_handlers({on_lost, on_parked, this});
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why_not = no_display_reason(settings);
    return false;
  }
  SDL_Rect usable{};
  const int fitting = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0
                          ? largest_fitting_scale(usable.w, usable.h)
                          : 0;
  const WindowScale scale = window_scale(console_.environment("VELMYR_SCALE"), fitting);
  if (!scale.notice.empty()) console_.write_diagnostic(scale.notice);
  // The window is drawn in software, straight into the window system's shared image. SDL's OpenGL
  // paths read the window's attributes back and crash when another client has destroyed the window
  // in the meantime, and its fallbacks replace the window by a new one, waiting for the old one's
  // unmapping, which never comes for a destroyed window. For a 320 x 200 picture a GPU buys nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow(std::string(kWindowTitle).c_str(), SDL_WINDOWPOS_UNDEFINED,
                             SDL_WINDOWPOS_UNDEFINED, screen::kScreenWidth * scale.scale,
                             screen::kScreenHeight * scale.scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    SDL_SetWindowMaximumSize(window_, screen::kScreenWidth * kLargestWindowScale,
                             screen::kScreenHeight * kLargestWindowScale);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  // The screen is placed by screen_placement (a whole scale, or shrunk in a small window, centred),
  // not by SDL's logical size: SDL would hand over pointer positions cut toward zero, so that the
  // letterbox's pixels beside the picture's edge would count as the edge.
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screen::kScreenWidth, screen::kScreenHeight);
    composed_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  screen::kScreenWidth, screen::kScreenHeight);
  }
  if (texture_ == nullptr || composed_ == nullptr) {
    why_not = std::string("the window could not be made: ") + SDL_GetError();
    close_window();
    return false;
  }
  watch_x11_window(window_);
  SDL_StartTextInput();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  shown_valid_ = false;
  key_input_ = KeyInput{};
  say_redirection_notices(console_, said_notices_);
  return true;
}

void SdlDisplay::close_window() {
  ignore_x11_errors();
  if (shrunk_ != nullptr) SDL_DestroyTexture(shrunk_);
  if (composed_ != nullptr) SDL_DestroyTexture(composed_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  composed_ = nullptr;
  shrunk_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shown_valid_ = false;
  SDL_Quit();
}

void SdlDisplay::serve_window() {
  const int x11_fd = x11_connection_fd(window_);
  for (;;) {
    bool have_frame = false;
    {
      std::unique_lock<std::mutex> lock(mailbox_.mutex);
      if (mailbox_.stop) break;
      // A lost display is drawn on no more; the thread waits to be told to stop (a connection that
      // broke never returns here: its thread is parked). SDL is left as it is: taking down a window
      // that another client destroyed waits for its unmapping, which never comes.
      if (mailbox_.lost) {
        mailbox_.changed.wait(lock, [this] { return mailbox_.stop; });
        lock.unlock();
        ignore_x11_errors();
        let_go_.store(true);
        return;
      }
      if (mailbox_.pending_new) {
        std::swap(shown_, mailbox_.pending);
        mailbox_.pending_new = false;
        have_frame = true;
      }
    }
    if (have_frame || (redraw_ && shown_valid_)) show();
    take_events();
    rest(x11_fd);
  }
  close_window();
}

void SdlDisplay::rest(int x11_fd) {
  pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {x11_fd, POLLIN, 0}};
  const nfds_t count = x11_fd >= 0 ? 2 : 1;
  // The rest lasts a refresh interval at most, for events that come by no file descriptor watched
  // here (an input method's text, a driver without a connection to watch).
  if (poll(fds, count, static_cast<int>(screen::kRefreshIntervalMs)) > 0 && (fds[0].revents & POLLIN) != 0) {
    std::uint64_t wakes = 0;
    if (::read(wake_fd_, &wakes, sizeof wakes) < 0) {
      // Nothing to read after all: another look costs nothing.
    }
  }
}

bool SdlDisplay::window_too_large() {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const int largest_width = screen::kScreenWidth * kLargestWindowScale;
  const int largest_height = screen::kScreenHeight * kLargestWindowScale;
  if (width <= largest_width && height <= largest_height) return false;
  // Another client made the window larger than it may be: it is put back within bounds, and nothing
  // is drawn at the size asked.
  SDL_SetWindowSize(window_, std::min(width, largest_width), std::min(height, largest_height));
  return true;
}

ScreenPlacement SdlDisplay::placement() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) SDL_GetWindowSize(window_, &width, &height);
  return screen_placement(width, height);
}

void SdlDisplay::show() {
  shown_valid_ = true;
  if (window_too_large()) {
    redraw_ = true;
    return;
  }
  const DisplayFrame& frame = *shown_;
  redraw_ = false;
  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch_bytes) != 0) return;
  convert_frame(frame.screen.memory, build_argb_lookup(frame.screen.palette),
                static_cast<std::uint32_t*>(pixels), static_cast<std::size_t>(pitch_bytes));
  SDL_UnlockTexture(texture_);
  // The window's size, read while the window is the render target.
  const ScreenPlacement at = placement();
  SDL_SetRenderTarget(renderer_, composed_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  draw_console_overlay(renderer_, frame.console_text);
  SDL_Texture* const shown = at.scale > 0 ? composed_ : shrunk(at);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  const SDL_Rect where{at.x, at.y, shown_width(at), shown_height(at)};
  if (shown != nullptr) SDL_RenderCopy(renderer_, shown, nullptr, &where);
  SDL_RenderPresent(renderer_);
}

// The composed screen, still the render target, shrunk by area to a window smaller than the screen:
// SDL's own scaling would drop most of its pixels.
SDL_Texture* SdlDisplay::shrunk(const ScreenPlacement& at) {
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, composed_pixels_.data(),
                           screen::kScreenWidth * 4) != 0)
    return nullptr;
  int width = 0, height = 0;
  if (shrunk_ != nullptr) SDL_QueryTexture(shrunk_, nullptr, nullptr, &width, &height);
  if (shrunk_ == nullptr || width != at.shrunk_width || height != at.shrunk_height) {
    if (shrunk_ != nullptr) SDL_DestroyTexture(shrunk_);
    shrunk_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                at.shrunk_width, at.shrunk_height);
  }
  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (shrunk_ == nullptr || SDL_LockTexture(shrunk_, nullptr, &pixels, &pitch_bytes) != 0) return nullptr;
  shrink_frame(composed_pixels_, at.shrunk_width, at.shrunk_height, static_cast<std::uint32_t*>(pixels),
               static_cast<std::size_t>(pitch_bytes));
  SDL_UnlockTexture(shrunk_);
  return shrunk_;
}

void SdlDisplay::handle_event(const SDL_Event& event, std::vector<screen::DisplayEvent>& out) {
  using Kind = screen::DisplayEvent::Kind;
  switch (event.type) {
    case SDL_QUIT:
      out.push_back({Kind::close, {}});
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.push_back({Kind::close, {}});
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          // The window lost its picture: show it again, whatever changed.
          redraw_ = true;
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
      if (const std::optional<ClipboardCommand> command = clipboard_command(event.key.keysym);
          command && event.key.repeat == 0) {
        take_clipboard_command(*command, out);
      }
      if (const std::optional<screen::HistoryStep> step = history_step_of_key(event.key.keysym)) {
        out.push_back(screen::DisplayEvent{*step});
      } else if (const std::optional<screen::KeyEvent> key = key_input_.key_down(event.key.keysym)) {
        out.push_back({Kind::key, *key});
      }
      break;
    case SDL_TEXTINPUT:
      for (const screen::KeyEvent& key : key_input_.text_input(event.text.text))
        out.push_back({Kind::key, key});
      break;
    case SDL_DROPFILE:
      take_dropped_file(event.drop.file, out);
      SDL_free(event.drop.file);
      break;
    case SDL_DROPTEXT:
      SDL_free(event.drop.file);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // The left button, or a finger as SDL hands it on, on the pixel under it: a press or a drag.
      if (event.button.button == SDL_BUTTON_LEFT) {
        drag_.press(screen_pixel_at(placement(), event.button.x, event.button.y));
      } else if (const std::optional<screen::HistoryStep> step =
                     history_step_of_button(event.button.button)) {
        out.push_back(screen::DisplayEvent{*step});
      }
      break;
    case SDL_MOUSEMOTION:
      if (const std::optional<screen::PointerPress> moved =
              drag_.move(screen_pixel_at(placement(), event.motion.x, event.motion.y)))
        out.push_back(screen::DisplayEvent{*moved});
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (const std::optional<screen::PointerPress> moved =
                drag_.move(screen_pixel_at(placement(), event.button.x, event.button.y)))
          out.push_back(screen::DisplayEvent{*moved});
        if (const std::optional<screen::PointerPress> press = drag_.release())
          out.push_back(screen::DisplayEvent{*press});
      }
      break;
    case SDL_MOUSEWHEEL: {
      const int away = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      for (const screen::PointerPress& notch :
           wheel_commands(away, screen_pixel_at(placement(), event.wheel.mouseX, event.wheel.mouseY)))
        out.push_back(screen::DisplayEvent{notch});
      break;
    }
    default:
      break;
  }
}

// A picture dropped on the window: its place goes to the explorer, or the line that says why not to
// standard error, and the view stays.
void SdlDisplay::take_dropped_file(const char* path, std::vector<screen::DisplayEvent>& out) {
  if (path == nullptr) return;
  const explorer::PlaceReading reading = read_place_file(path);
  if (reading.view) {
    out.push_back(screen::DisplayEvent{*reading.view});
    return;
  }
  std::string shown;
  for (const char* c = path; *c != 0; ++c) shown += static_cast<unsigned char>(*c) < ' ' ? '?' : *c;
  console_.write_diagnostic("velmyr: " + shown + ": " + reading.refusal);
}

// Ctrl+C: the view's place as last told goes to the clipboard. Ctrl+V: the clipboard's place goes to
// the explorer as a dropped picture's does, or the line that says why not to standard error.
void SdlDisplay::take_clipboard_command(ClipboardCommand command, std::vector<screen::DisplayEvent>& out) {
  if (command == ClipboardCommand::copy_place) {
    console_.write_diagnostic(copy_place_to_clipboard(mailbox_.kept_place()));
    return;
  }
  const ClipboardPlace held = place_on_clipboard();
  if (held.view) {
    out.push_back(screen::DisplayEvent{*held.view});
  } else {
    console_.write_diagnostic(held.refusal_line);
  }
}

void SdlDisplay::save_screenshot_and_say_where() {
  const ScreenshotResult saved = save_screenshot(shown_->screen, mailbox_.kept_place());
  if (saved.name.empty()) {
    console_.write_diagnostic("velmyr: the screenshot could not be saved: " + saved.failure);
    return;
  }
  char directory[4096];
  const std::string where =
      getcwd(directory, sizeof directory) != nullptr ? std::string(directory) + "/" + saved.name : saved.name;
  console_.write_diagnostic("velmyr: screenshot saved as " + where);
}

void SdlDisplay::take_events() {
  SDL_PumpEvents();
  std::vector<screen::DisplayEvent> events;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    handle_event(event, events);
  if (redraw_ && shown_valid_) show();
  if (!events.empty()) mailbox_.post(events);
}

}  // namespace

std::unique_ptr<DesktopDisplay> make_sdl_display(screen::Console& console) {
  return std::make_unique<SdlDisplay>(console);
}

}  // namespace velmyr::frontend
