#include "screen/run_start_end.h"

#include "numeric/real_arithmetic.h"
#include "screen/console_output.h"
#include "screen/exit_prompt.h"
#include "screen/front_end.h"

namespace velmyr::screen {

void start_run() {
  Console& c = console();
  // NO87 with a value asks for software arithmetic; the value is echoed as the run starts.
  const std::optional<std::string> no87 = c.environment("NO87");
  const bool software = no87 && !no87->empty();
  if (software) write_console(*no87 + "\r\n");
  numeric::start_real_arithmetic(software);
  RunState& r = run_state();
  r.start_mode = screen_state().mode;
  r.output_redirected = !c.output_is_terminal();
  r.input_redirected = !c.input_is_terminal();
  c.disable_break();
  r.break_changed = true;
}

namespace {

void restore_display() {
  ScreenState& s = screen_state();
  if (s.mode != run_state().start_mode) {
    display().close();
    s.mode = run_state().start_mode;
    run_state().console_text.clear();
  }
}

// Display, break setting, and the exit; console output is never buffered, so all of it is out.
[[noreturn]] void put_back_and_exit(int exit_code) {
  RunState& r = run_state();
  if (r.screen_used) restore_display();
  if (r.break_changed) {
    console().restore_break();
    r.break_changed = false;
  }
  throw RunEnded{exit_code};
}

}  // namespace

[[noreturn]] void run_end_sequence() {
  const RunState& r = run_state();
  // The exit prompt, for a failure on a console that is not redirected.
  if (r.error_number != 0 && !r.input_redirected && !r.output_redirected) exit_prompt();
  put_back_and_exit(0);
}

[[noreturn]] void run_end_sequence_without_prompt(int exit_code) { put_back_and_exit(exit_code); }

[[noreturn]] void end_program() {
  run_state().error_number = 0;
  run_end_sequence();
}

[[noreturn]] void end_run_after_error(const numeric::RunError& error) {
  run_state().error_number = error.number;
  // No temporary texts outlive a report here; the arithmetic settings go back to those of the start,
  // whatever the failing operation left in force.
  numeric::load_arithmetic_settings();
  write_console(numeric::error_report(error.number, error.location));
  if (numeric::is_start_up_error(error.number)) run_end_sequence_without_prompt(0);
  run_end_sequence();
}

[[noreturn]] void end_run_after_fatal_error(const numeric::FatalRunError& error) {
  write_console(numeric::fatal_report(error.n));
  run_state().error_number = 0;
  run_end_sequence_without_prompt(255);
}

}  // namespace velmyr::screen
