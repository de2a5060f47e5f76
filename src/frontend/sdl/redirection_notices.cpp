/*
 * Warns when standard input or output is redirected, setting each flag in the caller's record so
 * that later calls with the same record don't repeat the notice.
 */
#include "frontend/sdl/redirection_notices.h"

namespace velmyr::frontend {

void say_redirection_notices(screen::Console& console, RedirectionNotices& said) {
  if (!said.input_said && !console.input_is_terminal()) {
    said.input_said = true;
    console.write_diagnostic(
        "velmyr: keys are read from standard input, which is not a terminal, so keys typed into the window "
        "do nothing; to explore with the keyboard, start velmyr without redirecting its standard input");
  }
  // A stream that is a terminal leaves its flag unset, so the next call checks it again.
  if (!said.output_said && !console.output_is_terminal()) {
    said.output_said = true;
    console.write_diagnostic(
        "velmyr: the status panel is written to standard output, which is not a terminal, instead of the "
        "window; to see it in the window, start velmyr without redirecting its standard output");
  }
}

}  // namespace velmyr::frontend
