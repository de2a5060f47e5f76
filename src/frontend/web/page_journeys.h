#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "explorer/explorer_state.h"
#include "screen/screen_machine.h"

// The program's side of the page's journeys (web/velmyr-journeys.js, reached as
// Module.velmyrPage.journeys): recording, playing a journey file, and the screens of a GIF.
namespace velmyr::frontend::web {

// The journey the page gives this run at its start (to play, or to make a GIF of), when it gives one.
std::optional<std::string> page_journey_at_start();
// This run makes the page's GIF: no canvas, each played screen handed to the page's encoder.
bool page_run_exports();
// One played screen for the GIF: its 64,000 pixels and its palette as the page shows it.
void send_page_gif_frame(const screen::ScreenState& screen);
// One line on the page about journeys: why one is refused or a GIF was not made.
void show_page_journey_line(std::string_view line);

// What the user asked of journeys since the last rest, carried out between two commands (a rest is
// never in the middle of one): recording started (from the view as it is) or stopped, or a journey
// file to play, read here and refused in one line or accepted; an accepted one is played by a new
// run, which the page starts once this run has ended. True when this run is to end for it.
bool carry_out_page_journey_requests(explorer::Explorer& served);

}  // namespace velmyr::frontend::web
