#pragma once

#include <cstdint>
#include <string>

#include "numeric/error_reports.h"
#include "screen/screen_machine.h"

namespace velmyr::screen {

// Thrown to unwind the program when the run has ended; the program's entry turns it into the exit code.
struct RunEnded {
  int exit_code = 0;
};

// Start-up: redirection, the NO87 echo, arithmetic start and break setting.
void start_up(ScreenMachine& machine);

// The end the user asked for (Escape, a closed window, the end of redirected input): no error, the
// end sequence.
[[noreturn]] void end_normally(ScreenMachine& machine);
// The end sequence once the error number is recorded (by end_normally and by error reports): the
// exit prompt when error_number is set and neither standard input nor output is redirected, then the
// display restore, the break setting, and exit code 0.
[[noreturn]] void finish_run(ScreenMachine& machine);
// The end sequence without the exit prompt, for start-up failures (exit code 0) and the start-up
// layer's fatal reports (exit code 255). Puts back only what start-up changed.
[[noreturn]] void finish_without_prompt(ScreenMachine& machine, int exit_code);

// The end of a run that a failure ended, at the program's entry: the error number recorded, the
// arithmetic settings of the start loaded again, the report written, then the end sequence (with
// the exit prompt unless it was a start-up error).
[[noreturn]] void end_with_report(ScreenMachine& machine, const numeric::RunError& error);
// The same for the start-up layer's fatal error: its report, no prompt, exit code 255.
[[noreturn]] void end_with_fatal_report(ScreenMachine& machine, const numeric::FatalRunError& error);

// Runs `body` until the run ends and returns the exit code: a failure that unwinds out of it gets its
// report and end sequence here. -1 when the body returned without ending the run.
template <class Body>
int exit_code_after(ScreenMachine& machine, Body&& body) {
  try {
    try {
      body();
    } catch (const numeric::RunError& error) {
      end_with_report(machine, error);
    } catch (const numeric::FatalRunError& error) {
      end_with_fatal_report(machine, error);
    }
  } catch (const RunEnded& end) {
    return end.exit_code;
  }
  return -1;
}

}  // namespace velmyr::screen
