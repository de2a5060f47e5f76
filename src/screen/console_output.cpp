#include "screen/console_output.h"

#include "platform/backend.h"
#include "screen/indexed_screen.h"
#include "screen/run_start_end.h"

namespace velmyr::screen {

void write_console(std::string_view bytes) {
  platform::Backend& b = platform::backend();
  b.write_output(bytes);
  b.flush_output();
  if (screen_state().mode != kGraphicsMode) return;
  std::string& shown = run_state().console_text;
  shown.append(bytes);
  b.show_console_text(shown);
}

}  // namespace velmyr::screen
