#pragma once

#include <memory>

#include "screen/front_end.h"

namespace velmyr::frontend {

class PosixConsole;

// The desktop window: the indexed screen in whole-pixel blocks, its key events, and Print Screen,
// which saves the screen shown as a PNG and says so on the console's standard error.
class DesktopDisplay : public screen::Display {
 public:
  // Whether a display thread of this window was let go inside the window system's libraries, which
  // it may never leave, or left SDL running: parked after the connection broke (holding the
  // connection's lock), or waiting for events of a window that another client destroyed, or leaving
  // such a window to SDL. The process must then end without the libraries' exit handlers, which
  // would wait for it, and without ending this object, which the thread may still use.
  virtual bool display_thread_let_go() const = 0;
};

std::unique_ptr<DesktopDisplay> make_sdl_display(screen::Console& console);

}  // namespace velmyr::frontend
