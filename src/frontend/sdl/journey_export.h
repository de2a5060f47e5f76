#pragma once

#include <cstdint>
#include <string>

#include "explorer/journey.h"

namespace velmyr::frontend {

// Plays `journey` without a window and writes its screens to the animated GIF `gif_path`: the start
// screen, then one frame after each command, each shown for `delay_ms`. A progress line goes to
// standard error when it is a terminal. Returns the exit status: 0 when the movie was written; 1,
// with one line on standard error and no file left, when it could not be (a write failed, the
// journey ended the run with a run-time error, or a signal interrupted it).
int export_journey(const explorer::Journey& journey, const std::string& gif_path, std::uint32_t delay_ms);

}  // namespace velmyr::frontend
