#include <memory>

#include "explorer/command_loop.h"
#include "frontend/posix/posix_console.h"
#include "frontend/sdl/sdl_display.h"

int main() {
  velmyr::frontend::PosixConsole console;
  const std::unique_ptr<velmyr::screen::Display> display = velmyr::frontend::make_sdl_display(console);
  return velmyr::explorer::run_program(*display, console);
}
