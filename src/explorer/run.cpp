#include "explorer/run.h"

namespace velmyr::explorer {

Run::Run(screen::Display& display, screen::Console& console) {
  front_end = {&display, &console};
  make_current();
}

void Run::make_current() { numeric::detail::the_current_run = this; }

Run::~Run() {
  if (numeric::detail::the_current_run == this) numeric::detail::the_current_run = nullptr;
}

// The current run is always a Run: only a Run makes itself current.
Run& current_run() { return static_cast<Run&>(screen::screen_run()); }

ViewState& view_state() { return current_run().view; }
PlaceHistory& place_history() { return current_run().history; }
JourneyState& journey_state() { return current_run().journey; }
BlockBuffer& block_buffer() { return current_run().block_buffer; }
RenderPool& render_pool() { return current_run().render_pool; }

}  // namespace velmyr::explorer
