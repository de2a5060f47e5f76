/*
 * Moves the view's centre by one step and then carries out the rest of the pan: settle_place
 * records the place and may tell the display, and pan_view shifts the picture. The centre has to
 * move first, because the later calls work from the view it leaves behind. Picture rows grow with
 * the imaginary part, so up subtracts the step and down adds it.
 */
#include "explorer/pan_commands.h"

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/place_commands.h"
#include "explorer/place_text.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

namespace {

namespace n = numeric;

// The sum is made in the working format and rounded to a double once, by the store.
double plus(double a, double b) { return n::store(n::add(n::load(a), n::load(b))); }
double minus(double a, double b) { return n::store(n::sub(n::load(a), n::load(b))); }

}  // namespace

void tell_place(screen::Display& display, const ViewState& v, screen::PlaceEntry entry) {
  display.show_place(place_text(v), entry);
}

void move_centre(ViewState& v, PanDirection direction) {
  switch (direction) {
    case PanDirection::up:
      n::at_site(MainProgramSite::pan_up);
      v.centre_im = minus(v.centre_im, v.step);
      break;
    case PanDirection::down:
      n::at_site(MainProgramSite::pan_down);
      v.centre_im = plus(v.centre_im, v.step);
      break;
    case PanDirection::left:
      n::at_site(MainProgramSite::pan_left);
      v.centre_re = minus(v.centre_re, v.step);
      break;
    case PanDirection::right:
      n::at_site(MainProgramSite::pan_right);
      v.centre_re = plus(v.centre_re, v.step);
      break;
  }
}

void pan_command(Explorer& explorer, PanDirection direction) {
  move_centre(explorer.view, direction);
  settle_place(explorer, PlaceChange::pan);
  pan_view(explorer, direction);
}

}  // namespace velmyr::explorer
