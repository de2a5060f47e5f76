#pragma once

#include <string_view>

#include "screen/screen_machine.h"

namespace velmyr::screen {

// Direct console output: the bytes go to standard output unchanged (CR and LF included) and are
// flushed at once. While the graphics window is showing, the text written since it opened is also
// handed to the platform to draw over the picture, as a PC shows such text on the graphics screen.
void write_console(ScreenMachine& machine, std::string_view bytes);

}  // namespace velmyr::screen
