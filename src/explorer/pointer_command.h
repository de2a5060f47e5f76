#pragma once

#include <string>

#include "screen/key_event.h"

namespace velmyr::explorer {

struct Explorer;

// The pointer's commands as the explorer's keys, carried out by the keys' own code:
// - a press on picture pixel (c, r) brings that pixel to the centre by the one-pixel pans of the pan
//   keys, |c - 100| of "4" or "6" first, then |r - 100| of "8" or "5";
// - zooming in at (c, r) is "+" and then those pans at the new step, so that the point under the
//   pointer stays there (the new step is exactly half); zooming out is the pans the other way at the
//   old step, then "-"; off the picture (the panel, the gap, a letterbox) either is its key alone;
// - a drag by (dx, dy) screen pixels is one pan key the other way per pixel, columns first.
// Every pan but the last is followed by the status panel, as the pass of its key would be, so the
// screen afterwards holds the very bytes those keys leave; the last panel is the pass's own. A press
// or a zoom is shown once and the display told its place once, as one entry of the places visited; a
// drag's pans are shown as they come, and all of them are one entry, as a run of pan keys is. A press
// off the picture does nothing.
void pointer_command(Explorer& explorer, screen::PointerPress command);

// The keys a pointer command stands for, in the order it carries them out.
std::string keys_of_pointer_command(screen::PointerPress command);

}  // namespace velmyr::explorer
