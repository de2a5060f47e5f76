/*
 * Brings the view to a place from the history or one the front end asked for, keeping palette,
 * display and picture in line with it. Both routes settle the history first and then meet in
 * show_whole_place, which draws the full frame. Commands that have already changed the view
 * themselves use settle_place, which draws nothing.
 */
#include "explorer/place_commands.h"

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/journey_play.h"
#include "explorer/palette_ramp.h"
#include "explorer/view_commands.h"
#include "explorer/place_text.h"
#include "explorer/renderers.h"
#include "numeric/code_location.h"

namespace velmyr::explorer {

namespace {

// The whole picture of `place`, reached from the present view as opening the place reaches it.
void show_whole_place(Explorer& explorer, const ViewState& place, screen::PlaceEntry entry) {
  stop_recording_at_place(explorer.journey);
  ViewState& v = explorer.view;
  // Has to come before the view is overwritten: it walks from the old v.limit, and once the limits
  // were equal it would apply no ramp.
  step_limit_to(explorer.machine, v, place.limit);
  v = place;
  tell_place(explorer.machine.display, v, entry);
  render_frame(explorer);
}

}  // namespace

void step_limit_to(screen::ScreenMachine& machine, ViewState& v, std::int16_t limit) {
  // From 23 down to 20 this applies the ramps for 22, 21 and 20, which blacken entries 23, 22 and
  // 21; one ramp for 20 would blacken entry 21 alone.
  while (v.limit != limit) {
    v.limit = static_cast<std::int16_t>(v.limit < limit ? v.limit + 1 : v.limit - 1);
    apply_palette_ramp(machine, v.limit);
  }
}

void settle_place(Explorer& explorer, PlaceChange change) {
  const ViewState& v = explorer.view;
  if (const std::optional<screen::PlaceEntry> entry = note_place(explorer.history, v, change))
    tell_place(explorer.machine.display, v, *entry);
}

void go_to_requested_place(Explorer& explorer, const screen::RequestedPlace& request) {
  if (!request.view) return;
  const ViewState& place = *request.view;
  numeric::at_site(MainProgramSite::requested_place);
  PlaceHistory& history = explorer.history;
  if (request.from_history) {
    arrive_at(history, place);
    show_whole_place(explorer, place, screen::PlaceEntry::moved);
    return;
  }
  // A place the view holds already adds no entry, but its picture is drawn whole again all the same.
  const std::optional<screen::PlaceEntry> entry = note_place(history, place, PlaceChange::other);
  show_whole_place(explorer, place, entry.value_or(screen::PlaceEntry::replaced));
}

void history_command(Explorer& explorer, screen::HistoryStep step) {
  numeric::at_site(MainProgramSite::history_step);
  if (const std::optional<ViewState> place = step_through(explorer.history, step))
    show_whole_place(explorer, *place, screen::PlaceEntry::moved);
}

}  // namespace velmyr::explorer
