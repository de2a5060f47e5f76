#pragma once

#include <cstdint>

#include "explorer/place_history.h"
#include "explorer/view_state.h"
#include "screen/key_event.h"
#include "screen/key_polling.h"
#include "screen/screen_machine.h"

namespace velmyr::explorer {

struct Explorer;

// Takes the limit to `limit` as the limit keys would, one ramp per step, so that the palette entries
// above the new limit are those of a run that pressed "." or "," straight to it.
void step_limit_to(screen::ScreenMachine& machine, ViewState& v, std::int16_t limit);

// After a command changed the view: its place noted in the run's history, and the display told when
// that changed an entry.
void settle_place(Explorer& explorer, PlaceChange change);

// A place the user asked for during the run (read by the front end already): the limit keys' ramps
// to its limit, then its view and full picture, a new entry of the history, or, when the
// front end's own history moved there, that entry.
void go_to_requested_place(Explorer& explorer, const screen::RequestedPlace& request);

// One entry back or forward through the history, drawn as opening its place would draw it; nothing
// at either end.
void history_command(Explorer& explorer, screen::HistoryStep step);

}  // namespace velmyr::explorer
