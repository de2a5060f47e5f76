#include "explorer/command_loop.h"

#include <memory>

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/journey_play.h"
#include "explorer/palette_ramp.h"
#include "explorer/place_commands.h"
#include "explorer/place_history.h"
#include "explorer/place_text.h"
#include "explorer/pointer_command.h"
#include "explorer/renderers.h"
#include "explorer/run.h"
#include "explorer/status_panel.h"
#include "explorer/lane_setting.h"
#include "explorer/thread_setting.h"
#include "explorer/view_state.h"
#include "explorer/view_commands.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"

namespace velmyr::explorer {

namespace {

namespace n = numeric;

using Command = void (*)(Explorer&);

// A key and the command it asks for.
struct KeyCommand {
  std::uint8_t key;
  Command command;
};

// The keys' commands. The pan keys are a cross on the keypad's digits (8 above 5, 4 and 6 beside
// it); 27 is Escape.
constexpr KeyCommand kKeyCommands[] = {
    {'8', [](Explorer& e) { pan_command(e, PanDirection::up); }},
    {'5', [](Explorer& e) { pan_command(e, PanDirection::down); }},
    {'4', [](Explorer& e) { pan_command(e, PanDirection::left); }},
    {'6', [](Explorer& e) { pan_command(e, PanDirection::right); }},
    {'+', [](Explorer& e) { zoom_command(e, Zoom::in); }},
    {'-', [](Explorer& e) { zoom_command(e, Zoom::out); }},
    {'.', [](Explorer& e) { limit_command(e, LimitStep::up); }},
    {',', [](Explorer& e) { limit_command(e, LimitStep::down); }},
    {27, end_command},
};

// The command of a one-character key, if it has one.
Command command_of(const screen::KeyText& key) {
  if (key.length != 1) return nullptr;
  for (const KeyCommand& k : kKeyCommands) {
    if (k.key == static_cast<std::uint8_t>(key.bytes[0])) return k.command;
  }
  return nullptr;
}

}  // namespace

[[noreturn]] void explore(Explorer& explorer) {
  const n::ProcedureScope scope{n::CodeUnit::main_program};
  screen::ScreenMachine& machine = explorer.machine;
  const ViewState start = explorer.start_place.value_or(ViewState{});
  ViewState& v = explorer.view;
  v.limit = 15;
  n::at_site(MainProgramSite::enter_graphics_mode);
  screen::set_screen_mode(machine, 13);
  n::at_site(MainProgramSite::start_ramp);
  apply_palette_ramp(machine, v.limit);
  step_limit_to(machine, v, start.limit);
  v.zoom = start.zoom;
  v.step = start.step;
  v.centre_re = start.centre_re;
  v.centre_im = start.centre_im;
  start_history(explorer.history, v);
  tell_place(machine.display, v, screen::PlaceEntry::first);
  start_recording(explorer.journey, v);
  n::at_site(MainProgramSite::first_picture);
  render_frame(explorer);

  for (;;) {
    n::at_site(MainProgramSite::poll);
    const screen::PolledInput input = next_pass_input(explorer.journey, machine);
    const screen::KeyText& key = input.key;
    if (input.pointer) pointer_command(explorer, *input.pointer);
    if (input.history) history_command(explorer, *input.history);
    if (input.empty()) {
      if (const screen::RequestedPlace place = screen::take_requested_place(machine.requests); place.view)
        go_to_requested_place(explorer, place);
    }
    if (const Command command = command_of(key)) command(explorer);
    n::at_site(MainProgramSite::status_panel);
    draw_status_panel(machine, v);
    end_of_pass(explorer.journey, machine, input);
    // A pass that got no key rests until the next key event or display refresh, so an idle explorer
    // does not hold a processor core.
    if (input.empty() && !explorer.journey.playing) screen::rest_until_event(machine);
  }
}

int run_program(Run& run) {
  run.make_current();
  return screen::exit_code_after(run.machine, [&run] {
    screen::start_up(run.machine);
    apply_thread_setting(run.machine.console, run.explorer.render_pool);
    apply_lane_setting(run.machine.console, run.numeric.arithmetic);
    explore(run.explorer);
  });
}

int run_program(screen::Display& display, screen::Console& console) {
  // On the heap: the record holds the screen, the block buffer and the pool's counts, too much for a
  // small stack (the web page's).
  const auto run = std::make_unique<Run>(display, console);
  return run_program(*run);
}

}  // namespace velmyr::explorer
