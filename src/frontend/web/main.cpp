#include "explorer/command_loop.h"
#include "frontend/web/page_bridge.h"
#include "frontend/web/web_console.h"
#include "frontend/web/web_display.h"

int main() {
  velmyr::frontend::web::WebDisplay display;
  velmyr::frontend::web::WebConsole console;
  const int exit_code = velmyr::explorer::run_program(display, console);
  velmyr::frontend::web::tell_page_run_ended(exit_code);
  return exit_code;
}
