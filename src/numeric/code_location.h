#pragma once

#include <cstdint>

#include "screen/run_start_end.h"

namespace velmyr::numeric {

// Code units: one number for each procedure of the program, fixed when it is built. An error report
// names the unit that was running and the call site inside it, so the same fault at the same place
// always reports the same address.
enum class CodeUnit : std::uint16_t {
  main_program = 0x1000,
  render_frame = 0x1100,
  render_rect = 0x1200,
  pan_view = 0x1300,
  palette_ramp = 0x1400,
  status_panel = 0x1500,
};

// Marks a procedure as running for its lifetime and puts the caller's unit back when it returns.
class ProcedureScope {
 public:
  explicit ProcedureScope(CodeUnit unit)
      : saved_unit_(screen::run_state().code_unit), saved_site_(screen::run_state().call_site) {
    screen::run_state().code_unit = static_cast<std::uint16_t>(unit);
    screen::run_state().call_site = 0;
  }
  ~ProcedureScope() {
    screen::run_state().code_unit = saved_unit_;
    screen::run_state().call_site = saved_site_;
  }
  ProcedureScope(const ProcedureScope&) = delete;
  ProcedureScope& operator=(const ProcedureScope&) = delete;

 private:
  std::uint16_t saved_unit_;
  std::uint16_t saved_site_;
};

// Records the call site about to run inside the current procedure (numbers count up from 1 within a
// procedure, in the order the calls stand in its source).
inline void at_site(std::uint16_t site) { screen::run_state().call_site = site; }

}  // namespace velmyr::numeric
