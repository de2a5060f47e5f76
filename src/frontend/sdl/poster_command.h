#pragma once

#include <string>

#include "explorer/view_state.h"

namespace velmyr::frontend {

// What `velmyr --render PLACE --scale N --output FILE` asks for: a read place, a good scale.
struct PosterRequest {
  explorer::ViewState place;
  int scale = 1;
  std::string output;
};

// Exit status of a poster that could not be written (its folder, its disk, its target).
inline constexpr int kPosterFailedExitStatus = 1;

// Writes the poster, with no window: under a temporary name in the output's folder, renamed to the
// output when it is complete. Returns the exit status: 0 when written, or after the run-time error
// report of a place whose poster overflows; kPosterFailedExitStatus after one line on standard error.
// Ctrl+C, SIGTERM and SIGHUP remove what was written and end the process by their signal.
int make_poster(const PosterRequest& request);

// Why a poster could not be written, for an errno of creating, writing or renaming its file.
std::string poster_failure(int error);

}  // namespace velmyr::frontend
