#pragma once

#include "screen/key_event.h"

namespace velmyr::explorer {

// A press of the pointer as the explorer's keys: a press on picture pixel (c, r) brings that pixel to
// the centre by the one-pixel pans of the pan keys, |c - 100| of "4" or "6" first, then |r - 100| of
// "8" or "5". Every pan but the last is followed by the status panel, as the pass of its key would
// be, so the screen afterwards holds the very bytes those keys leave; the last pan's panel is the
// pass's own. Nothing polls or shows the screen in between, and the display is told the new place
// once, one entry of the places visited: the result is shown once. A press off the picture (the panel, the gap, a letterbox) does
// nothing.
void centre_on_press(screen::PointerPress press);

}  // namespace velmyr::explorer
