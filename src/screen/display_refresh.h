#pragma once

#include <cstdint>

#include "screen/screen_machine.h"

namespace velmyr::screen {

// The refresh interval, the one clock of every display: the screen is shown at most this often,
// whatever the rate of stores; a wait for redirected input with the window showing, the desktop
// display thread's rest and the page's turn for the browser last at most this long.
inline constexpr std::uint32_t kRefreshIntervalMs = 16;
// Event intake interval: a key stops a render within about a millisecond.
inline constexpr std::uint64_t kPumpIntervalMs = 1;

// Takes the display's waiting events into the keyboard's type-ahead (a close request and the loss of
// the display are noted in the keyboard's record); never waits.
void pump_display_events(ScreenMachine& machine);
// Takes in events and shows the screen when each is due. Called from the key poll every few dozen
// polls, so a key stops a render at once and pixels appear row by row.
void keep_display_current(ScreenMachine& machine);
// Shows the screen now (after console text, before a wait, and at the end of a run).
void present_now(ScreenMachine& machine);
// Rests until the next display event or the next refresh, whichever comes first, then takes in the
// events; the idle explorer's rest.
void rest_until_event(ScreenMachine& machine);

}  // namespace velmyr::screen
