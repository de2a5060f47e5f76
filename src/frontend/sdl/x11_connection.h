#pragma once

struct SDL_Window;

namespace velmyr::frontend {

// What Xlib's error handlers tell the display; called on the thread that met the error.
struct X11LossListener {
  // The window system is gone or the window was destroyed by another client.
  void (*lost)(void* context) = nullptr;
  // Called on the display thread just before it is parked for good after the connection broke:
  // it must never return into Xlib, which would end the process.
  void (*parked)(void* context) = nullptr;
  void* context = nullptr;
};

// Installs Xlib's error handlers for the process before SDL starts (SDL chains its own to them), so
// that no X error or broken connection ever ends the process through Xlib's defaults. Called on the
// display thread: from now on a broken connection met there is the loss of the display, told to
// `listener`.
void install_x11_error_handlers(const X11LossListener& listener);

// From now on an error about `window`'s X window (destroyed by another client) is the loss of the
// display too. Does nothing when the window is not on X11.
void watch_x11_window(SDL_Window* window);

// The end of the window has begun: X errors from here on are not said; a window destroyed by
// another client is still told as the loss of the display, whose end may then wait inside SDL.
void ignore_x11_errors();

// Under LeakSanitizer, the leak check that the skipped exit handlers would have run; nothing otherwise.
void check_leaks_before_quick_exit();

// Under LeakSanitizer, loads the window system's libraries that SDL and OpenGL load and unload, for
// good, so that a leak report can name them (the suppressions name them); nothing otherwise.
void keep_window_libraries_for_leak_reports();

// The file descriptor of the window's X connection, or -1 when the window is not on X11.
int x11_connection_fd(SDL_Window* window);

}  // namespace velmyr::frontend
