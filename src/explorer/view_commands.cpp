/*
 * Carries out the keys' commands on the explorer: a command changes the view first, then settles
 * the place, then updates the picture, so both later steps work from the new view. Each change
 * notes its key's site before the arithmetic, so that a fault there is reported at that key.
 */
#include "explorer/view_commands.h"

#include <cstdint>

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/palette_ramp.h"
#include "explorer/place_commands.h"
#include "explorer/renderers.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"
#include "screen/run_start_end.h"

namespace velmyr::explorer {

namespace n = numeric;

void tell_place(screen::Display& display, const ViewState& v, screen::PlaceEntry entry) {
  display.show_place(v, entry);
}

void move_centre(ViewState& v, PanDirection direction) {
  switch (direction) {
    case PanDirection::up:
      n::at_site(MainProgramSite::pan_up);
      v.centre_im = n::stored_difference(v.centre_im, v.step);
      break;
    case PanDirection::down:
      n::at_site(MainProgramSite::pan_down);
      v.centre_im = n::stored_sum(v.centre_im, v.step);
      break;
    case PanDirection::left:
      n::at_site(MainProgramSite::pan_left);
      v.centre_re = n::stored_difference(v.centre_re, v.step);
      break;
    case PanDirection::right:
      n::at_site(MainProgramSite::pan_right);
      v.centre_re = n::stored_sum(v.centre_re, v.step);
      break;
  }
}

void pan_command(Explorer& explorer, PanDirection direction) {
  move_centre(explorer.view, direction);
  settle_place(explorer, PlaceChange::pan);
  pan_view(explorer, direction);
}

// Step and zoom change by the same factor in opposite directions, so they must be changed
// together: step 0.5 at zoom 100 becomes 0.25 at 200.
void change_zoom(ViewState& v, Zoom zoom) {
  if (zoom == Zoom::in) {
    n::at_site(MainProgramSite::zoom_in);
    v.step = n::stored_quotient(v.step, 2.0);
    v.zoom = n::stored_product(v.zoom, 2.0);
  } else {
    n::at_site(MainProgramSite::zoom_out);
    v.step = n::stored_product(v.step, 2.0);
    v.zoom = n::stored_quotient(v.zoom, 2.0);
  }
}

void zoom_command(Explorer& explorer, Zoom zoom) {
  change_zoom(explorer.view, zoom);
  settle_place(explorer, PlaceChange::other);
  render_frame(explorer);
}

void limit_command(Explorer& explorer, LimitStep step) {
  ViewState& v = explorer.view;
  if (step == LimitStep::up) {
    n::at_site(MainProgramSite::limit_up);
    v.limit = static_cast<std::int16_t>(v.limit + 1);
    // At the top, 254 goes to 255 and straight back to 254; the place is still settled and the
    // picture drawn again.
    if (v.limit == 255) v.limit = 254;
  } else {
    n::at_site(MainProgramSite::limit_down);
    v.limit = static_cast<std::int16_t>(v.limit - 1);
    if (v.limit == 0) v.limit = 1;
  }
  settle_place(explorer, PlaceChange::other);
  apply_palette_ramp(explorer.machine, v.limit);
  render_frame(explorer);
}

// Declared noreturn, so end_normally must not come back here: returning would be undefined
// behaviour.
void end_command(Explorer& explorer) {
  n::at_site(MainProgramSite::escape);
  screen::end_normally(explorer.machine);
}

}  // namespace velmyr::explorer
