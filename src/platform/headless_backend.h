#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "screen/key_polling.h"

namespace velmyr::platform {

// A backend without a window: screen memory stays in memory, key events come from a script and the
// console is a pair of byte strings. Each rest of the command loop (an idle pass) hands over the next
// scripted step; when the script runs out the window counts as closed and the run ends like Escape.
class HeadlessBackend : public Backend {
 public:
  bool display_available = true;
  std::string no_display_reason = "headless display disabled";
  bool display_open = false;

  std::deque<std::vector<screen::KeyEvent>> script;
  // Events handed over during a render: after the given number of pumps from the start of the run.
  std::multimap<std::uint64_t, screen::KeyEvent> timed_events;
  bool close_when_script_ends = true;

  bool input_terminal = true;
  bool output_terminal = true;
  std::string input;
  std::size_t input_position = 0;
  std::string output;
  std::string diagnostics;
  std::map<std::string, std::string> environment_variables;

  std::size_t flushed_output_bytes = 0;  // output.size() at the last flush
  std::string console_text;              // the last text handed over to draw over the picture
  std::uint64_t console_text_shows = 0;
  std::uint64_t slept_ms = 0;

  bool break_disabled = false;
  std::uint64_t presents = 0;
  std::uint64_t pumps = 0;
  std::uint64_t idle_waits = 0;
  // Test hook, called first thing in every idle wait: once per command-loop pass that got no key,
  // and once per rest of the exit prompt. It may read the program's records and extend the script.
  std::function<void()> on_idle_wait;
  std::uint64_t clock_ms = 0;

  // Pushes a plain character key step: one event per character.
  void type(std::string_view keys);

  bool open_display(std::string& why_not) override;
  void close_display() override;
  void present(const screen::ScreenState& screen) override;
  void pump_events() override;
  void wait_idle() override;
  std::uint64_t now_ms() override;
  bool input_is_terminal() override { return input_terminal; }
  bool output_is_terminal() override { return output_terminal; }
  std::optional<std::uint8_t> read_input_byte() override;
  void write_output(std::string_view bytes) override { output.append(bytes); }
  void flush_output() override { flushed_output_bytes = output.size(); }
  void show_console_text(std::string_view all_text_so_far) override;
  // Sleeping moves the clock on and takes no time.
  void sleep_ms(std::uint32_t ms) override;
  void write_diagnostic(std::string_view line) override;
  std::optional<std::string> environment(const char* name) override;
  void disable_break() override { break_disabled = true; }
  void restore_break() override { break_disabled = false; }
};

}  // namespace velmyr::platform
