/*
 * Writes bytes to the console in every mode, and in graphics mode also adds them to the text
 * redrawn over the picture.
 */
#include "screen/console_output.h"

#include "screen/display_refresh.h"
#include "screen/front_end.h"

namespace velmyr::screen {

void write_console(ScreenMachine& machine, std::string_view bytes) {
  machine.console.write_output(bytes);
  if (machine.screen.mode != kGraphicsMode) return;
  machine.lifecycle.console_text.append(bytes);
  present_now(machine);
}

}  // namespace velmyr::screen
