#pragma once

#include "explorer/panning.h"
#include "explorer/view_state.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

// Tells the display the view's place (the page keeps it in its address) and what it did to the
// places visited.
void tell_place(screen::Display& display, const ViewState& v, screen::PlaceEntry entry);

// One pan key's move of the centre by one step ("8" up, "5" down, "4" left, "6" right), at the key's
// own code location in the command loop's procedure, so that a fault reports the same place whichever
// input asked for the pan.
void move_centre(ViewState& v, PanDirection direction);

// One pan key's whole command: the centre's move, the place noted and told, and the picture's pan.
void pan_command(Explorer& explorer, PanDirection direction);

}  // namespace velmyr::explorer
