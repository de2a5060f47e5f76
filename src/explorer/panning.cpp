#include "explorer/panning.h"

#include <span>

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/renderers.h"
#include "numeric/code_location.h"
#include "screen/block_copy.h"

namespace velmyr::explorer {

namespace {

// One pan: the block kept (corners inclusive), where its top-left pixel goes, and the strip that
// comes into view (inclusive).
struct PanPlan {
  std::int16_t from_x1, from_y1, from_x2, from_y2;
  std::int16_t to_x, to_y;
  std::int16_t strip_x1, strip_y1, strip_x2, strip_y2;
};

constexpr PanPlan plan_for(PanDirection direction) {
  switch (direction) {
    case PanDirection::up:
      return {0, 0, 199, 198, 0, 1, 0, 0, 199, 0};
    case PanDirection::down:
      return {0, 1, 199, 199, 0, 0, 0, 199, 199, 199};
    case PanDirection::left:
      return {0, 0, 198, 199, 1, 0, 0, 0, 0, 199};
    case PanDirection::right:
      return {1, 0, 199, 199, 0, 0, 199, 0, 199, 199};
  }
  return {};
}

}  // namespace

void pan_view(Explorer& explorer, PanDirection direction) {
  numeric::ProcedureScope scope{numeric::CodeUnit::pan_view};
  const PanPlan plan = plan_for(direction);
  screen::ScreenMachine& machine = explorer.machine;
  const std::span<std::int16_t> store{explorer.block_buffer};

  // The whole block is in the store before any of it is put back, so the overlap is harmless.
  numeric::at_site(PanViewSite::kept_first_corner);
  screen::set_first_point(machine, plan.from_x1, plan.from_y1);
  numeric::at_site(PanViewSite::kept_second_corner);
  screen::set_second_point(machine, plan.from_x2, plan.from_y2);
  numeric::at_site(PanViewSite::save_kept);
  screen::save_block(machine, store, 1);
  numeric::at_site(PanViewSite::kept_new_corner);
  screen::set_first_point(machine, plan.to_x, plan.to_y);
  numeric::at_site(PanViewSite::restore_kept);
  screen::restore_block(machine, store, 1, screen::BlockAction::copy);
  numeric::at_site(PanViewSite::render_strip);
  render_rect(explorer, plan.strip_x1, plan.strip_y1, plan.strip_x2, plan.strip_y2);
}

}  // namespace velmyr::explorer
