#include <memory>

#include "explorer/command_loop.h"
#include "explorer/held_place.h"
#include "explorer/journey_text.h"
#include "explorer/place_text.h"
#include "explorer/run.h"
#include "frontend/web/page_bridge.h"
#include "frontend/web/page_journey_export.h"
#include "frontend/web/page_journeys.h"
#include "frontend/web/page_places.h"
#include "frontend/web/refusal_line.h"
#include "frontend/web/web_console.h"
#include "frontend/web/web_display.h"

int main() {
  namespace web = velmyr::frontend::web;
  // A journey the page gives this run: to make its GIF, or to play it and go on from its end.
  std::optional<velmyr::explorer::Journey> journey;
  if (const std::optional<std::string> text = web::page_journey_at_start()) {
    const velmyr::explorer::JourneyReading reading = velmyr::explorer::read_journey(*text);
    journey = reading.journey;
    if (!journey)
      web::show_page_journey_line("The journey cannot be played: " +
                                  velmyr::explorer::journey_refusal_line(reading));
  }
  if (web::page_run_exports()) {
    const int exit_code = journey ? web::export_page_journey(*journey) : 2;
    web::tell_page_run_ended(exit_code);
    return exit_code;
  }
  web::WebDisplay display;
  web::WebConsole console;
  // On the heap: the record is too large for the page's small stack.
  const auto run = std::make_unique<velmyr::explorer::Run>(display, console);
  display.serve(run->explorer);
  // The address's place, when it holds one; one that cannot be read is said, stays in the address,
  // and the run starts as usual.
  if (const std::optional<std::string> text = web::page_address_place(); text && !journey) {
    const velmyr::explorer::PlaceReading place = velmyr::explorer::read_held_place(*text);
    run->explorer.start_place = place.view;
    if (!place.view) {
      velmyr::frontend::web::show_page_place_notice(
          velmyr::frontend::web::refusal_line("The place in the address", *text, place.refusal), true);
    }
  }
  if (journey) {
    run->explorer.start_place = journey->start;
    run->explorer.journey.playing = std::move(journey);
  }
  const int exit_code = velmyr::explorer::run_program(*run);
  web::tell_page_run_ended(exit_code);
  return exit_code;
}
