#pragma once

#include "explorer/view_state.h"

namespace velmyr::explorer {

struct Explorer;

// The zoom keys' change of the view, at the keys' own code locations in the command loop's
// procedure: "+" halves the step and doubles the zoom, "-" the other way.
void halve_step(ViewState& v);
void double_step(ViewState& v);

// One zoom key's whole command: the view's change, the place noted and told, and the full picture.
void zoom_in_command(Explorer& explorer);
void zoom_out_command(Explorer& explorer);

}  // namespace velmyr::explorer
