#pragma once

namespace velmyr::explorer {

// Start-up (limit, screen mode, ramp, initial view, first picture), then the command loop; leaves only
// through the end of the run.
[[noreturn]] void run_explorer();

// The whole program on the installed platform backend: start of the run, the explorer, and its end.
// Returns the exit code.
int run_program();

}  // namespace velmyr::explorer
