#include "screen/run_start_end.h"

#include "numeric/real_arithmetic.h"
#include "platform/backend.h"
#include "screen/indexed_screen.h"

namespace velmyr::screen {

void reset_run_state() { run_state() = RunState{}; }

void start_run() {
  platform::Backend& b = platform::backend();
  // NO87 with a value asks for software arithmetic; the value is echoed as the run starts.
  const std::optional<std::string> no87 = b.environment("NO87");
  const bool software = no87 && !no87->empty();
  if (software) b.write_output(*no87 + "\r\n");
  numeric::start_real_arithmetic(software);
  RunState& r = run_state();
  r.start_mode = screen_state().mode;
  r.output_redirected = !b.output_is_terminal();
  r.input_redirected = !b.input_is_terminal();
  r.start_break_setting = false;
  b.disable_break();
}

namespace {

void restore_display() {
  ScreenState& s = screen_state();
  if (s.mode != run_state().start_mode) {
    platform::backend().close_display();
    s.mode = run_state().start_mode;
  }
}

}  // namespace

[[noreturn]] void run_end_sequence() {
  RunState& r = run_state();
  if (r.screen_used) restore_display();
  platform::backend().restore_break();
  throw RunEnded{0};
}

[[noreturn]] void end_program() {
  run_state().error_number = 0;
  run_end_sequence();
}

}  // namespace velmyr::screen
