#pragma once

namespace velmyr::explorer {

// The zoom keys' change of the view, at the keys' own code locations in the command loop's
// procedure: "+" halves the step and doubles the zoom, "-" the other way.
void halve_step();
void double_step();

// One zoom key's whole command: the view's change, the place noted and told, and the full picture.
void zoom_in_command();
void zoom_out_command();

}  // namespace velmyr::explorer
