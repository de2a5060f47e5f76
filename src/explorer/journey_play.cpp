/*
 * Feeds a played journey into the command loop in place of the keyboard, and writes a recorded one
 * out line by line. Each pass takes its input from next_pass_input and finishes with end_of_pass,
 * which stamps the time and input count that the next wait compares against. Emptying `playing`
 * hands the loop back to the user.
 */
#include "explorer/journey_play.h"

#include "explorer/journey_text.h"
#include "explorer/pointer_command.h"
#include "explorer/render_pool.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/run_start_end.h"
#include "screen/type_ahead.h"

namespace velmyr::explorer {

namespace {

std::optional<JourneyCommand> command_of(const screen::PolledInput& input) {
  if (input.pointer) {
    const screen::PointerPress p = *input.pointer;
    // A press beside the picture yields no command, so a recorded press stays in the range that
    // read_journey accepts.
    if (p.x < 0 || p.x >= kPictureColumns || p.y < 0 || p.y >= kPictureRows) return std::nullopt;
    return JourneyCommand{JourneyCommand::Kind::press, 0, p.x, p.y};
  }
  if (input.key.length == 1 && kJourneyKeys.find(input.key.bytes[0]) != std::string_view::npos)
    return JourneyCommand{JourneyCommand::Kind::key, input.key.bytes[0], 0, 0};
  return std::nullopt;
}

screen::PolledInput input_of(const JourneyCommand& command) {
  screen::PolledInput input;
  if (command.kind == JourneyCommand::Kind::press) {
    input.pointer = screen::PointerPress{command.column, command.row};
  } else {
    input.key.length = 1;
    input.key.bytes[0] = command.key;
  }
  return input;
}

void stop_playing(JourneyState& journey) {
  journey.playing.reset();
  journey.on_frame = nullptr;
}

// Something of the user's waits, or was taken since the journey's last pass.
bool user_came_in(const JourneyState& journey, const screen::ScreenMachine& machine) {
  const screen::KeyboardState& k = machine.keyboard;
  const screen::DisplayRequests& asked = machine.requests;
  return k.inputs_taken != journey.inputs_taken || screen::key_event_waiting(k) || asked.close_requested ||
         asked.display_lost || asked.requested_place.has_value();
}

}  // namespace

void start_recording(JourneyState& journey, const ViewState& view) {
  if (journey.on_record) journey.on_record(journey_head(view));
}

screen::PolledInput next_pass_input(JourneyState& journey, screen::ScreenMachine& machine) {
  if (!journey.playing) return screen::poll_input(machine);
  // The start pass returns empty input: no journey command is carried out, yet end_of_pass still
  // runs, so the start screen is the first one given to on_frame.
  if (!journey.start_shown) {
    journey.start_shown = true;
    journey.inputs_taken = machine.keyboard.inputs_taken;
    return {};
  }
  screen::Console& console = machine.console;
  // The delay counts from the end of the last pass: stamped at 1000 ms with a delay of 250, the
  // wait is over from 1250 on. A delay of 0 does not wait.
  while (!user_came_in(journey, machine) && console.now_ms() - journey.last_pass_ms < journey.delay_ms)
    screen::rest_until_event(machine);
  // Tested again because the wait ends for either reason, and the user's input wins over the next
  // command.
  if (user_came_in(journey, machine)) {
    stop_playing(journey);
    return screen::poll_input(machine);
  }
  // The index is in range because end_of_pass stops the playing once next_command reaches the
  // size, which for a journey without commands is on the start pass.
  return input_of(journey.playing->commands[journey.next_command++]);
}

void end_of_pass(JourneyState& journey, screen::ScreenMachine& machine, const screen::PolledInput& input) {
  // Stands before the test of `playing`, so the commands of a played journey are recorded too.
  if (journey.on_record) {
    if (input.pointer && input.pointer->action != screen::PointerAction::press) {
      // A zoom or a drag at the pointer is the keys it stands for, each a line of the journey.
      for (const char key : keys_of_pointer_command(*input.pointer))
        journey.on_record(journey_line(JourneyCommand{JourneyCommand::Kind::key, key, 0, 0}));
    } else if (const std::optional<JourneyCommand> command = command_of(input)) {
      journey.on_record(journey_line(*command));
    }
  }
  if (!journey.playing) return;
  if (journey.on_frame) journey.on_frame(machine.screen);
  // Presented before the time is stamped, so presenting does not use up the delay.
  if (journey.delay_ms > 0) screen::present_now(machine);
  journey.last_pass_ms = machine.console.now_ms();
  journey.inputs_taken = machine.keyboard.inputs_taken;
  if (journey.next_command < journey.playing->commands.size()) return;
  if (journey.end_after_playing) screen::end_normally(machine);
  stop_playing(journey);
}

void stop_recording_at_place(JourneyState& journey) {
  if (!journey.on_record) return;
  // Cleared before the callback, so a second call returns above and the word goes out once.
  journey.on_record = nullptr;
  if (journey.on_recording_stopped) journey.on_recording_stopped();
}

}  // namespace velmyr::explorer
