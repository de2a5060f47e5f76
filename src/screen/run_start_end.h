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
  // Start-up switched the terminal's break key off, so the end puts it back.
  bool break_changed = false;
  // Where the run is: the code unit (procedure) running and the call site inside it, kept so that an
  // error report can name the place of the failure.
  std::uint16_t code_unit = 0;
  std::uint16_t call_site = 0;
  // Console text written while the graphics window shows, drawn over the picture until it closes.
  std::string console_text;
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
// Steps 2 onward of the end sequence, entered by end_program and by error reports: the exit prompt
// when error_number is set and neither standard input nor output is redirected, then the display
// restore, the break setting, and exit code 0.
[[noreturn]] void run_end_sequence();
// The end sequence without the exit prompt, for start-up failures (exit code 0) and the start-up
// layer's fatal reports (exit code 255). Puts back only what start-up changed.
[[noreturn]] void run_end_sequence_without_prompt(int exit_code);

}  // namespace velmyr::screen
