#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen/front_end.h"
#include "screen/key_event.h"

namespace velmyr::testing {

// A front end without a window, for tests: screen memory stays in memory, key events come from a
// script and the console is a pair of byte strings. Each rest of the command loop (an idle pass)
// hands over the next scripted step; when the script runs out the window counts as closed and the
// run ends like Escape. It plays both the display and the console.
class HeadlessFrontEnd : public screen::Display, public screen::Console {
 public:
  bool display_available = true;
  std::string no_display_reason = "headless display disabled";
  bool display_open = false;

  // Each step's key and pointer presses, in order.
  std::deque<std::vector<screen::InputEvent>> script;
  // Events handed over during a render: after the given number of pumps from the start of the run.
  std::multimap<std::uint64_t, screen::InputEvent> timed_events;
  bool close_when_script_ends = true;
  // The user closes the window at this pump (from the start of the run).
  std::optional<std::uint64_t> close_at_pump;
  // The display goes away at this pump (from the start of the run), as a killed window server does.
  std::optional<std::uint64_t> lose_display_at_pump;

  bool input_terminal = true;
  bool output_terminal = true;
  std::string input;
  std::size_t input_position = 0;
  // At the end of `input`, redirected input stays open and silent instead of ending.
  bool input_stays_open = false;
  std::string output;
  std::string diagnostics;
  std::map<std::string, std::string> environment_variables;
  // The processors the run may use; the console's default (the hardware threads) when unset.
  std::optional<int> processor_count;

  std::string console_text;  // the text drawn over the picture at the last present
  std::uint64_t slept_ms = 0;

  bool break_disabled = false;
  std::uint64_t presents = 0;
  std::uint64_t pumps = 0;
  std::uint64_t idle_waits = 0;
  std::uint64_t input_timeouts = 0;
  // Test hook, called first thing in every idle wait: once per command-loop pass that got no key,
  // and once per rest of the exit prompt. It may read the program's records and extend the script.
  std::function<void()> on_idle_wait;
  std::uint64_t clock_ms = 0;

  // The first and the last place the program told, and how many it told (kept small for long runs).
  std::string first_place, last_place;
  std::uint64_t places_told = 0;
  // What the last place told did to the places visited.
  screen::PlaceEntry last_entry = screen::PlaceEntry::first;

  // Pushes a plain character key step: one event per character.
  void type(std::string_view keys);
  // The user asks to go to the place `text` (as a dropped picture does); handed over at the next pump.
  void request_place(std::string_view text);
  // Pushes a step of one pointer press on screen pixel (x, y).
  void click(std::int16_t x, std::int16_t y);
  // The front end's own history moved to the place `text` (as a browser's Back does); handed over at
  // the next pump.
  void arrive_at_place(std::string_view text);

  // Display.
  bool open(std::string& why_not) override;
  void close() override;
  void present(const screen::ScreenState& screen, std::string_view console_text) override;
  std::optional<screen::DisplayEvent> next_event() override;
  void wait_event(std::uint32_t timeout_ms) override;
  void show_place(const screen::ViewState& view, screen::PlaceEntry entry) override;

  // Console.
  bool input_is_terminal() override { return input_terminal; }
  bool output_is_terminal() override { return output_terminal; }
  Read read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) override;
  std::optional<std::uint8_t> read_key_unechoed() override;
  void write_output(std::string_view bytes) override { output.append(bytes); }
  void write_diagnostic(std::string_view line) override;
  std::optional<std::string> environment(const char* name) override;
  int processors() override { return processor_count ? *processor_count : Console::processors(); }
  void disable_break() override { break_disabled = true; }
  void restore_break() override { break_disabled = false; }
  // Sleeping moves the clock on and takes no time.
  void sleep_ms(std::uint32_t ms) override;
  // The clock moves one millisecond per reading, so refreshes and pumps come at a steady rate of polls.
  std::uint64_t now_ms() override { return ++clock_ms; }

 private:
  std::deque<screen::DisplayEvent> pending_;
  bool in_pump_ = false;
  bool lost_ = false;
};

}  // namespace velmyr::testing
