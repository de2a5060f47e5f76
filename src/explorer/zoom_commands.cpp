/*
 * Changes the view's step and zoom by a factor of two and runs the rest of a zoom key's command on
 * the result. The view must change before settle_place and render_frame, since both work from the
 * explorer that holds it.
 */
#include "explorer/zoom_commands.h"

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/place_commands.h"
#include "explorer/renderers.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::explorer {

namespace {

namespace n = numeric;

// Goes through the numeric layer's load, operation and store instead of plain double arithmetic,
// so each result is in stored form before the view takes it.
double times(double a, double b) { return n::store(n::mul(n::load(a), n::load(b))); }
double over(double a, double b) { return n::store(n::div(n::load(a), n::load(b))); }

}  // namespace

void halve_step(ViewState& v) {
  n::at_site(MainProgramSite::zoom_in);
  v.step = over(v.step, 2.0);
  v.zoom = times(v.zoom, 2.0);
}

void double_step(ViewState& v) {
  n::at_site(MainProgramSite::zoom_out);
  v.step = times(v.step, 2.0);
  v.zoom = over(v.zoom, 2.0);
}

void zoom_in_command(Explorer& explorer) {
  halve_step(explorer.view);
  settle_place(explorer, PlaceChange::other);
  render_frame(explorer);
}

void zoom_out_command(Explorer& explorer) {
  double_step(explorer.view);
  settle_place(explorer, PlaceChange::other);
  render_frame(explorer);
}

}  // namespace velmyr::explorer
