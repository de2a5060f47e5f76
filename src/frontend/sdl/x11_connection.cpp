#include "frontend/sdl/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace velmyr::frontend {

namespace {

// The one X connection the display thread watches; Xlib's handlers are process-wide, so their
// state is too.
struct X11Watch {
  std::atomic<unsigned long> window{0};
  std::atomic<bool> ignoring{false};
  std::atomic<bool> lost{false};
  std::mutex listener_mutex;
  X11LossListener listener;
  std::thread::id display_thread;
};

X11Watch& watch() {
  static X11Watch* const the_watch = new X11Watch;  // never destroyed: Xlib may call in at exit
  return *the_watch;
}

X11LossListener current_listener() {
  const std::lock_guard<std::mutex> lock(watch().listener_mutex);
  return watch().listener;
}

void tell_lost() {
  if (watch().lost.exchange(true)) return;
  const X11LossListener l = current_listener();
  if (l.lost != nullptr) l.lost(l.context);
}

void say(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

int on_x_error(Display*, XErrorEvent* error) {
  X11Watch& w = watch();
  if (w.lost.load()) return 0;
  // SDL asks about other clients' windows only under handlers of its own, so a window or drawable
  // that is gone under ours is our window, or a part of it, destroyed by another client (perhaps
  // while it was still being made, or being ended: its ending may then wait for good).
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    tell_lost();
    return 0;
  }
  if (w.ignoring.load()) return 0;
  // Xlib's default would end the process; a refused request costs at most one picture.
  say("velmyr: the window system refused a request (error code " + std::to_string(error->error_code) +
      ", request code " + std::to_string(error->request_code) + "); the explorer goes on");
  return 0;
}

int on_x_io_error(Display*) {
  X11Watch& w = watch();
  if (std::this_thread::get_id() != w.display_thread) return 0;  // not ours: Xlib's exit follows
  tell_lost();
  const X11LossListener l = current_listener();
  if (l.parked != nullptr) l.parked(l.context);
  // Returning would let Xlib end the process; the thread rests here until the process ends.
  for (;;) ::pause();
}

}  // namespace

void install_x11_error_handlers(const X11LossListener& listener) {
  // Process-wide, and the same functions each time: setting them again changes nothing.
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);
  X11Watch& w = watch();
  {
    const std::lock_guard<std::mutex> lock(w.listener_mutex);
    w.listener = listener;
    w.display_thread = std::this_thread::get_id();
  }
  w.window.store(0);
  w.lost.store(false);
  w.ignoring.store(false);
}

void watch_x11_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watch().window.store(info.info.x11.window);
}

void ignore_x11_errors() { watch().ignoring.store(true); }

void check_leaks_before_quick_exit() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

void keep_window_libraries_for_leak_reports() {
#if defined(__SANITIZE_ADDRESS__)
  for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL_mesa.so.0", "libdbus-1.so.3",
                              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    (void)dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  }
#endif
}

int x11_connection_fd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
}

}  // namespace velmyr::frontend
