#pragma once

#include "explorer/run.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

// Start-up (limit, screen mode, ramp, initial view, first picture), then the command loop; leaves only
// through the end of the run.
[[noreturn]] void explore(Explorer& explorer);

// The whole program on the run `run` (its numeric context made current here): start of the run, the explorer,
// and its end, including the report of a failure that ended it. Returns the exit code; the record
// keeps what the run left (its error number, its screen).
int run_program(Run& run);
// The same on a fresh run of its own on the given front end.
int run_program(screen::Display& display, screen::Console& console);

}  // namespace velmyr::explorer
