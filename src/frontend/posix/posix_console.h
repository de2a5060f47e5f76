#pragma once

#include <csignal>

#include "screen/front_end.h"

namespace velmyr::frontend {

// The process's standard streams, its terminal and its environment, through POSIX calls.
class PosixConsole : public screen::Console {
 public:
  ~PosixConsole() override { restore_break(); }

  bool input_is_terminal() override;
  bool output_is_terminal() override;
  Read read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) override;
  std::optional<std::uint8_t> read_key_unechoed() override;
  void write_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view line) override;
  std::optional<std::string> environment(const char* name) override;
  void disable_break() override;
  void restore_break() override;

 private:
  bool break_disabled_ = false;
  struct sigaction saved_interrupt_ {};
};

}  // namespace velmyr::frontend
