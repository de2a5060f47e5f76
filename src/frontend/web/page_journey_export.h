#pragma once

#include "explorer/journey.h"

namespace velmyr::frontend::web {

// Plays `journey` without the canvas, handing the start screen and the screen after each command to
// the page's GIF encoder, and giving the browser its turn between them. Returns the exit code; a
// journey that ends the run with a run-time error is said in one line on the page, and the page
// makes no GIF of it.
int export_page_journey(const explorer::Journey& journey);

}  // namespace velmyr::frontend::web
