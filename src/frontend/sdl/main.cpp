#include <unistd.h>

#include <memory>
#include <string>

#include "explorer/command_loop.h"
#include "frontend/posix/posix_console.h"
#include "frontend/posix/standard_streams.h"
#include "frontend/posix/termination_signals.h"
#include "frontend/sdl/sdl_display.h"
#include "frontend/sdl/x11_connection.h"
#include "numeric/message_table.h"

int main() {
  velmyr::frontend::prepare_standard_streams();
  velmyr::frontend::install_termination_handlers();
  velmyr::frontend::keep_window_libraries_for_leak_reports();
  velmyr::frontend::PosixConsole console;
  const std::unique_ptr<velmyr::screen::Display> display = velmyr::frontend::make_sdl_display(console);
  const auto run = std::make_unique<velmyr::explorer::Run>(*display, console);
  const int exit_code = velmyr::explorer::run_program(*run);
  // The run ended in order even when its report could not be written; that much is said.
  const std::uint16_t error = run->start_end.error_number;
  if (error != 0 && console.output_failed()) {
    const std::string message(velmyr::numeric::report_message(error));
    console.write_diagnostic("velmyr: the run ended with the run-time error \"" + message +
                             "\", whose report on standard output was lost");
  }
  velmyr::frontend::raise_pending_termination_signal();
  // Standard output and error are never buffered, so nothing is lost by skipping the exit handlers.
  if (velmyr::frontend::display_thread_let_go()) {
    velmyr::frontend::check_leaks_before_quick_exit();
    _exit(exit_code);
  }
  return exit_code;
}
