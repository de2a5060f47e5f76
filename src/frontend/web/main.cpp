#include <memory>

#include "explorer/command_loop.h"
#include "explorer/held_place.h"
#include "explorer/place_text.h"
#include "explorer/run.h"
#include "frontend/web/page_bridge.h"
#include "frontend/web/page_places.h"
#include "frontend/web/refusal_line.h"
#include "frontend/web/web_console.h"
#include "frontend/web/web_display.h"

int main() {
  velmyr::frontend::web::WebDisplay display;
  velmyr::frontend::web::WebConsole console;
  // On the heap: the record is too large for the page's small stack.
  const auto run = std::make_unique<velmyr::explorer::Run>(display, console);
  // The address's place, when it holds one; one that cannot be read is said, stays in the address,
  // and the run starts as usual.
  if (const std::optional<std::string> text = velmyr::frontend::web::page_address_place()) {
    const velmyr::explorer::PlaceReading place = velmyr::explorer::read_held_place(*text);
    run->start_place = place.view;
    if (!place.view) {
      velmyr::frontend::web::show_page_place_notice(
          velmyr::frontend::web::refusal_line("The place in the address", *text, place.refusal), true);
    }
  }
  const int exit_code = velmyr::explorer::run_program(*run);
  velmyr::frontend::web::tell_page_run_ended(exit_code);
  return exit_code;
}
