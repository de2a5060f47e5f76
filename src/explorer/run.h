#pragma once

#include <optional>

#include "explorer/journey_play.h"
#include "explorer/panning.h"
#include "explorer/place_history.h"
#include "explorer/render_pool.h"
#include "explorer/view_state.h"
#include "screen/front_end.h"
#include "screen/screen_run.h"

namespace velmyr::explorer {

// One run of the program: every record it keeps while it runs, in one place. The numeric rules'
// records (location, arithmetic) and the screen services' (front end, screen, keyboard, refresh,
// start and end) come from the parts it builds on; the explorer adds the view, the block buffer and
// the render pool. Making a Run makes it the current run, the one every service works on, until it
// ends or a newer one is made: a test or a benchmark starts afresh by making a new one.
class Run : public screen::ScreenRun {
 public:
  Run(screen::Display& display, screen::Console& console);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // Makes this the current run again (a newer one has been made meanwhile).
  void make_current();

  ViewState view;
  // Where the run starts instead of the usual start view and limit: a place read and found good.
  std::optional<ViewState> start_place;
  PlaceHistory history;
  BlockBuffer block_buffer{};
  JourneyState journey;
  // Last, so that its threads are stopped and joined before anything else of the run goes.
  RenderPool render_pool;
};

// The current run (there is always one while the program's code runs).
Run& current_run();

}  // namespace velmyr::explorer
