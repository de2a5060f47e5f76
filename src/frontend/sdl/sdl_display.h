#pragma once

#include <memory>

#include "screen/front_end.h"

namespace velmyr::frontend {

class PosixConsole;

// The desktop window: the indexed screen in whole-pixel blocks, its key events, and Print Screen,
// which saves the screen shown as a PNG and says so on `console`'s standard error.
std::unique_ptr<screen::Display> make_sdl_display(screen::Console& console);

}  // namespace velmyr::frontend
