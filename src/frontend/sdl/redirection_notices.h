#pragma once

#include "screen/front_end.h"

namespace velmyr::frontend {

// The notices a newcomer is told once a window has opened, each at most once a run.
struct RedirectionNotices {
  bool input_said = false;
  bool output_said = false;
};

// Keys typed into the window do nothing while they come from standard input, and the panel is not in
// the window while it goes to standard output: each is said on standard error, once.
void say_redirection_notices(screen::Console& console, RedirectionNotices& said);

}  // namespace velmyr::frontend
