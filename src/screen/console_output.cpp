/*
 * Writes text to standard output before adding it to the window's overlay, so it gets out even
 * when the display is lost.
 */
#include "screen/console_output.h"

#include "screen/display_refresh.h"
#include "screen/front_end.h"

namespace velmyr::screen {

void write_console(std::string_view bytes) {
  console().write_output(bytes);
  if (screen_state().mode != kGraphicsMode) return;
  run_state().console_text.append(bytes);
  present_now();
}

}  // namespace velmyr::screen
