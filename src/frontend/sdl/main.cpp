/*
 * Turns one command line into one of four outcomes: a poster, printed text with an exit status, a
 * journey exported as a GIF, or a run in a window. The first three return early, so the display
 * and the run are made when none of them applies. On the window path the console comes first, then
 * the display built on it, then the run that uses both; the journeys are set up before the run
 * starts.
 */
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "explorer/command_loop.h"
#include "frontend/posix/posix_console.h"
#include "frontend/posix/standard_streams.h"
#include "frontend/posix/termination_signals.h"
#include "frontend/sdl/command_line.h"
#include "frontend/sdl/journey_export.h"
#include "frontend/sdl/sdl_display.h"
#include "frontend/sdl/x11_connection.h"
#include "numeric/message_table.h"

namespace {

// write() may take part of the text, so each pass goes on from the first unwritten byte: if 4 of
// 10 bytes went out, the next call offers 6 from offset 4. An error or a zero return ends the loop
// with the rest unsaid.
void write_all(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

// The program's name is skipped in the argument list below; with argc 0 the list is empty, where
// argv + 1 would begin past its end.
int main(int argc, char** argv) {
  velmyr::frontend::prepare_standard_streams();
  // The command line is read before anything is opened: help, version and refusals end here.
  const velmyr::frontend::CommandLine command_line =
      velmyr::frontend::read_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // make_poster installs its own termination and interrupt handlers, which is why this branch sits
  // before the installation below.
  if (command_line.poster) return velmyr::frontend::make_poster(*command_line.poster);
  if (!command_line.run) {
    write_all(STDOUT_FILENO, command_line.output);
    if (!command_line.diagnostic.empty()) write_all(STDERR_FILENO, command_line.diagnostic + "\n");
    return command_line.exit_status;
  }
  velmyr::frontend::install_termination_handlers();
  const velmyr::frontend::JourneyRequest& journeys = command_line.journey;
  // A journey without a GIF path goes on to the window path, where start_journeys gets the same
  // request.
  if (journeys.replay && !journeys.gif_path.empty())
    return velmyr::frontend::export_journey(*journeys.replay, journeys.gif_path,
                                            journeys.delay_ms.value_or(velmyr::frontend::kDefaultJourneyDelayMs));
  velmyr::frontend::keep_window_libraries_for_leak_reports();
  velmyr::frontend::PosixConsole console;
  const std::unique_ptr<velmyr::frontend::DesktopDisplay> display =
      velmyr::frontend::make_sdl_display(console);
  // Declared after the console and the display, so on a normal return it is destroyed before the
  // two objects it was given.
  const auto run = std::make_unique<velmyr::explorer::Run>(*display, console);
  run->explorer.start_place = command_line.start_place;
  // Stays in this frame until the run is over, because start_journeys opens it for the run to
  // record in.
  velmyr::frontend::JourneyRecordFile record_file;
  if (const std::string why = velmyr::frontend::start_journeys(*run, journeys, record_file); !why.empty()) {
    write_all(STDERR_FILENO, "velmyr: " + why + "\n");
    return velmyr::frontend::kUsageExitStatus;
  }
  const int exit_code = velmyr::explorer::run_program(*run);
  // The run ended in order even when its report could not be written; that much is said.
  const std::uint16_t error = run->machine.lifecycle.error_number;
  // Both conditions are needed: an error whose report did reach standard output is not told a
  // second time.
  if (error != 0 && console.output_failed()) {
    const std::string message(velmyr::numeric::report_message(error));
    console.write_diagnostic("velmyr: the run ended with the run-time error \"" + message +
                             "\", whose report on standard output was lost");
  }
  velmyr::frontend::raise_pending_termination_signal();
  // Standard output and error are never buffered, so nothing is lost by skipping the exit handlers.
  if (display->display_thread_let_go()) {
    velmyr::frontend::check_leaks_before_quick_exit();
    _exit(exit_code);
  }
  return exit_code;
}
