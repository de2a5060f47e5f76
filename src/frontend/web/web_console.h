#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/front_end.h"

namespace velmyr::frontend::web {

// The page stands for the terminal: keys come from it and console output is shown on it, so neither
// stream counts as redirected. Settings come from the page's address instead of the environment.
class WebConsole : public screen::Console {
 public:
  bool input_is_terminal() override { return true; }
  bool output_is_terminal() override { return true; }
  // Never asked for: input is the page's keyboard, never redirected.
  Read read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) override;
  // The exit prompt always has the page's keys; there is no terminal beside it.
  std::optional<std::uint8_t> read_key_unechoed() override { return std::nullopt; }
  void write_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view line) override;
  std::optional<std::string> environment(const char* name) override;
  // A page has no break keys to switch off.
  void disable_break() override {}
  void restore_break() override {}
  void sleep_ms(std::uint32_t ms) override;
  std::uint64_t now_ms() override;
  // The page's Web Workers, at least 1: a thread beyond them cannot be made.
  int processors() override;
};

}  // namespace velmyr::frontend::web
