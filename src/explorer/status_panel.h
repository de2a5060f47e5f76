#pragma once

#include <string>

#include "explorer/view_state.h"
#include "screen/screen_machine.h"

namespace velmyr::explorer {

// The panel at the right of the picture (text columns 27..40, rows 1..14): title, byline, zoom, centre
// and iteration limit, in the ramp's top colour. Written over what is there, never cleared first, so
// a shorter value leaves the tail of a longer one standing.
void draw_status_panel(screen::ScreenMachine& machine, const ViewState& v);

// A coordinate's number text cut to the panel's 13 columns: a longer text keeps its first 9 characters
// (sign and leading digits) and its last 4 (an exponent such as "D-02").
std::string coordinate_text(double value);

}  // namespace velmyr::explorer
