#pragma once

#include "screen/front_end.h"

namespace velmyr::explorer {

// Start-up (limit, screen mode, ramp, initial view, first picture), then the command loop; leaves only
// through the end of the run.
[[noreturn]] void run_explorer();

// The whole program on the given front end: start of the run, the explorer, and its end, including
// the report of a failure that ended it. Returns the exit code.
int run_program(screen::Display& display, screen::Console& console);

}  // namespace velmyr::explorer
