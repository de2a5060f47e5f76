#include "screen/run_start_end.h"

#include "numeric/real_arithmetic.h"
#include "screen/console_output.h"
#include "screen/exit_prompt.h"
#include "screen/front_end.h"

namespace velmyr::screen {

void start_up(ScreenMachine& machine) {
  Console& c = machine.console;
  // NO87 with a value asks for software arithmetic; the value is echoed as the run starts.
  const std::optional<std::string> no87 = c.environment("NO87");
  const bool software = no87 && !no87->empty();
  if (software) write_console(machine, *no87 + "\r\n");
  numeric::start_real_arithmetic(software);
  Lifecycle& r = machine.lifecycle;
  r.start_mode = machine.screen.mode;
  r.output_redirected = !c.output_is_terminal();
  r.input_redirected = !c.input_is_terminal();
  c.disable_break();
  r.break_changed = true;
}

namespace {

void restore_display(ScreenMachine& machine) {
  ScreenState& s = machine.screen;
  if (s.mode != machine.lifecycle.start_mode) {
    machine.display.close();
    s.mode = machine.lifecycle.start_mode;
    machine.lifecycle.console_text.clear();
  }
}

// Display, break setting, and the exit; console output is never buffered, so all of it is out.
[[noreturn]] void put_back_and_exit(ScreenMachine& machine, int exit_code) {
  Lifecycle& r = machine.lifecycle;
  if (r.screen_used) restore_display(machine);
  if (r.break_changed) {
    machine.console.restore_break();
    r.break_changed = false;
  }
  throw RunEnded{exit_code};
}

}  // namespace

[[noreturn]] void finish_run(ScreenMachine& machine) {
  const Lifecycle& r = machine.lifecycle;
  // The exit prompt, for a failure on a console that is not redirected.
  if (r.error_number != 0 && !r.input_redirected && !r.output_redirected) exit_prompt(machine);
  put_back_and_exit(machine, 0);
}

[[noreturn]] void finish_without_prompt(ScreenMachine& machine, int exit_code) {
  put_back_and_exit(machine, exit_code);
}

[[noreturn]] void end_normally(ScreenMachine& machine) {
  machine.lifecycle.error_number = 0;
  finish_run(machine);
}

[[noreturn]] void end_with_report(ScreenMachine& machine, const numeric::RunError& error) {
  machine.lifecycle.error_number = error.number;
  // No temporary texts outlive a report here; the arithmetic settings go back to those of the start,
  // whatever the failing operation left in force.
  numeric::load_arithmetic_settings();
  write_console(machine, numeric::error_report(error.number, error.location));
  if (numeric::is_start_up_error(error.number)) finish_without_prompt(machine, 0);
  finish_run(machine);
}

[[noreturn]] void end_with_fatal_report(ScreenMachine& machine, const numeric::FatalRunError& error) {
  write_console(machine, numeric::fatal_report(error.n));
  machine.lifecycle.error_number = 0;
  finish_without_prompt(machine, 255);
}

}  // namespace velmyr::screen
