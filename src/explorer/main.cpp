/*
 * Creates the SDL backend, installs it, and keeps it owned here until run_program returns.
 */
#include <memory>

#include "explorer/command_loop.h"
#include "platform/sdl_backend.h"

int main() {
  const std::unique_ptr<velmyr::platform::Backend> backend = velmyr::platform::make_sdl_backend();
  velmyr::platform::set_backend(backend.get());
  return velmyr::explorer::run_program();
}
