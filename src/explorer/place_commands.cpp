#include "explorer/place_commands.h"

#include "explorer/journey_play.h"
#include "explorer/palette_ramp.h"
#include "explorer/pan_commands.h"
#include "explorer/place_text.h"
#include "explorer/renderers.h"
#include "numeric/code_location.h"

namespace velmyr::explorer {

namespace {

// The whole picture of `place`, reached from the present view as opening the place reaches it.
void show_whole_place(const ViewState& place, screen::PlaceEntry entry) {
  stop_recording_at_place(journey_state());
  ViewState& v = view_state();
  step_limit_to(v, place.limit);
  v = place;
  tell_place(v, entry);
  render_frame();
}

}  // namespace

void step_limit_to(ViewState& v, std::int16_t limit) {
  while (v.limit != limit) {
    v.limit = static_cast<std::int16_t>(v.limit < limit ? v.limit + 1 : v.limit - 1);
    apply_palette_ramp();
  }
}

void settle_place(PlaceChange change) {
  const ViewState& v = view_state();
  if (const std::optional<screen::PlaceEntry> entry = note_place(place_history(), v, change)) tell_place(v, *entry);
}

void go_to_requested_place(const screen::RequestedPlace& request) {
  // Read again here, a text the front end found good cannot be refused.
  const PlaceReading reading = read_place(request.text);
  if (!reading.view) return;
  numeric::at_site(15);
  PlaceHistory& history = place_history();
  if (request.from_history) {
    arrive_at(history, *reading.view);
    show_whole_place(*reading.view, screen::PlaceEntry::moved);
    return;
  }
  // A place the view holds already adds no entry, but its picture is drawn whole again all the same.
  const std::optional<screen::PlaceEntry> entry = note_place(history, *reading.view, PlaceChange::other);
  show_whole_place(*reading.view, entry.value_or(screen::PlaceEntry::replaced));
}

void history_command(screen::HistoryStep step) {
  numeric::at_site(16);
  if (const std::optional<ViewState> place = step_through(place_history(), step))
    show_whole_place(*place, screen::PlaceEntry::moved);
}

}  // namespace velmyr::explorer
