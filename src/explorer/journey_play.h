#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "explorer/journey.h"
#include "screen/front_end.h"
#include "screen/key_polling.h"
#include "screen/screen_machine.h"

namespace velmyr::explorer {

// The run's journeys: the one it plays, command by command, and the one it records.
struct JourneyState {
  // Played one command a pass, each pass's picture drawn in full, `delay_ms` after the last one
  // ended; the first pass takes none, so that the start screen is shown with its panel.
  std::optional<Journey> playing;
  std::uint32_t delay_ms = 250;
  // With the last command's pass the run ends (an export); otherwise the usual explorer goes on.
  bool end_after_playing = false;
  // Each played screen, the start's and one after each command (an export's frames).
  std::function<void(const screen::ScreenState&)> on_frame;
  // Recording: the journey's text, a line at a time as the commands are carried out; and the word
  // that the run stopped recording by itself.
  std::function<void(std::string_view)> on_record;
  std::function<void()> on_recording_stopped;

  std::size_t next_command = 0;
  bool start_shown = false;
  std::uint64_t last_pass_ms = 0;
  std::uint64_t inputs_taken = 0;  // the keyboard's count when the journey's last pass ended
};

// Starts recording from `view`: the journey's first two lines go out at once.
void start_recording(JourneyState& journey, const ViewState& view);

// The input of the command loop's next pass: the played journey's next command, or the keyboard's
// (poll_input). Input from the user, or a key that stopped one of the journey's pictures, ends the
// playing there, and the usual explorer goes on.
screen::PolledInput next_pass_input(JourneyState& journey, screen::ScreenMachine& machine);

// After a pass carried out `input`: a journey command is recorded, a played screen handed on, and
// the end of a played journey reached (which ends an export's run).
void end_of_pass(JourneyState& journey, screen::ScreenMachine& machine, const screen::PolledInput& input);

// The run went to a place that no command led to (a dropped picture): a journey cannot hold that, so
// recording stops there, and on_recording_stopped is told.
void stop_recording_at_place(JourneyState& journey);

}  // namespace velmyr::explorer
