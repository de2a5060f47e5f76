#pragma once

#include <optional>

#include "explorer/journey_play.h"
#include "explorer/panning.h"
#include "explorer/place_history.h"
#include "explorer/render_pool.h"
#include "explorer/view_state.h"
#include "screen/screen_machine.h"

namespace velmyr::explorer {

// The explorer's record: the view and where it starts, the places visited, the block buffer of the
// pans, the journey played or recorded and the render pool, on the screen machine it draws through.
struct Explorer {
  explicit Explorer(screen::ScreenMachine& screen_machine) : machine(screen_machine) {}
  Explorer(const Explorer&) = delete;
  Explorer& operator=(const Explorer&) = delete;

  screen::ScreenMachine& machine;
  ViewState view;
  // Where the run starts instead of the usual start view and limit: a place read and found good.
  std::optional<ViewState> start_place;
  PlaceHistory history;
  BlockBuffer block_buffer{};
  JourneyState journey;
  // Last, so that its threads are stopped and joined before anything else of the explorer goes.
  RenderPool render_pool;
};

}  // namespace velmyr::explorer
