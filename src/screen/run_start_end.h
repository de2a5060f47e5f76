#pragma once

#include <cstdint>
#include <string>

namespace velmyr::screen {

// The run-wide record that start-up fills and the end sequence reads.
struct RunState {
  std::uint16_t error_number = 0;
  bool screen_used = false;
  bool input_redirected = false;
  bool output_redirected = false;
  std::uint16_t start_mode = 3;
  bool start_break_setting = false;
  // Where the run is: the code unit (procedure) running and the call site inside it, kept so that an
  // error report can name the place of the failure.
  std::uint16_t code_unit = 0;
  std::uint16_t call_site = 0;
};

namespace detail {
inline RunState the_run_state;
}
inline RunState& run_state() { return detail::the_run_state; }
void reset_run_state();

// Thrown to unwind the program when the run ends; the entry point turns it into the exit code.
struct RunEnded {
  int exit_code = 0;
};

// Start-up: redirection, the NO87 echo, arithmetic start and break setting.
void start_run();

[[noreturn]] void end_program();
// Steps 2 onward of the end sequence, entered by end_program and by error reports.
[[noreturn]] void run_end_sequence();

}  // namespace velmyr::screen
