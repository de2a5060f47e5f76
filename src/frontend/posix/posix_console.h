#pragma once

#include <csignal>
#include <string>

#include "screen/front_end.h"

namespace velmyr::frontend {

// The process's standard streams, its terminal and its environment, through POSIX calls. A
// termination signal (see termination_signals.h) ends every wait for input as the end of input does.
class PosixConsole : public screen::Console {
 public:
  ~PosixConsole() override { restore_break(); }

  bool input_is_terminal() override;
  bool output_is_terminal() override;
  Read read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) override;
  std::optional<std::uint8_t> read_key_unechoed() override;
  // The first write that fails is said once on standard error, and nothing more is written there.
  void write_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view line) override;
  std::optional<std::string> environment(const char* name) override;
  void disable_break() override;
  void restore_break() override;
  // Those of the affinity mask, or fewer under a CPU quota (usable_processors).
  int processors() override;

  // Standard output could not take everything written to it.
  bool output_failed() const { return output_failed_; }

 private:
  bool break_disabled_ = false;
  bool output_failed_ = false;
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace velmyr::frontend
