#pragma once

#include "explorer/panning.h"
#include "explorer/view_state.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

struct Explorer;

// The commands that change the view, one small function each, at their keys' own code locations in
// the command loop's procedure, so that a fault reports the same place whichever input asked for it.

// Tells the display the view's place (the page keeps it in its address) and what it did to the
// places visited.
void tell_place(screen::Display& display, const ViewState& v, screen::PlaceEntry entry);

// One pan key's move of the centre by one step ("8" up, "5" down, "4" left, "6" right).
void move_centre(ViewState& v, PanDirection direction);
// One pan key's whole command: the centre's move, the place noted and told, and the picture's pan.
void pan_command(Explorer& explorer, PanDirection direction);

// "+" zooms in: the step halves and the zoom doubles; "-" the other way.
enum class Zoom { in, out };
// The zoom key's change of the view alone.
void change_zoom(ViewState& v, Zoom zoom);
// The zoom key's whole command: the view's change, the place noted and told, and the full picture.
void zoom_command(Explorer& explorer, Zoom zoom);

// "." raises the limit by one, to 254 at most; "," lowers it, to 1 at least. The whole command: the
// limit, the place noted and told, the ramp and the full picture.
enum class LimitStep { up, down };
void limit_command(Explorer& explorer, LimitStep step);

// Escape: the run ends.
[[noreturn]] void end_command(Explorer& explorer);

}  // namespace velmyr::explorer
