#include "screen/run_start_end.h"

#include "numeric/real_arithmetic.h"
#include "platform/backend.h"
#include "screen/console_output.h"
#include "screen/exit_prompt.h"
#include "screen/indexed_screen.h"

namespace velmyr::screen {

void reset_run_state() { run_state() = RunState{}; }

void start_run() {
  platform::Backend& b = platform::backend();
  // NO87 with a value asks for software arithmetic; the value is echoed as the run starts.
  const std::optional<std::string> no87 = b.environment("NO87");
  const bool software = no87 && !no87->empty();
  if (software) write_console(*no87 + "\r\n");
  numeric::start_real_arithmetic(software);
  RunState& r = run_state();
  r.start_mode = screen_state().mode;
  r.output_redirected = !b.output_is_terminal();
  r.input_redirected = !b.input_is_terminal();
  b.disable_break();
  r.break_changed = true;
}

namespace {

void restore_display() {
  ScreenState& s = screen_state();
  if (s.mode != run_state().start_mode) {
    platform::backend().close_display();
    s.mode = run_state().start_mode;
    run_state().console_text.clear();
  }
}

// Steps 3 to 7: display, break setting, and the exit with everything written out.
[[noreturn]] void put_back_and_exit(int exit_code) {
  RunState& r = run_state();
  platform::Backend& b = platform::backend();
  if (r.screen_used) restore_display();
  if (r.break_changed) {
    b.restore_break();
    r.break_changed = false;
  }
  b.flush_output();
  throw RunEnded{exit_code};
}

}  // namespace

[[noreturn]] void run_end_sequence() {
  const RunState& r = run_state();
  // Step 2.
  if (r.error_number != 0 && !r.input_redirected && !r.output_redirected) exit_prompt();
  put_back_and_exit(0);
}

[[noreturn]] void run_end_sequence_without_prompt(int exit_code) { put_back_and_exit(exit_code); }

[[noreturn]] void end_program() {
  run_state().error_number = 0;
  run_end_sequence();
}

}  // namespace velmyr::screen
