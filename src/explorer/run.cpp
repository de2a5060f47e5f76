/*
 * Builds a run's machine and explorer on one numeric context, made current after both, released
 * before either goes.
 */
#include "explorer/run.h"

namespace velmyr::explorer {

Run::Run(screen::Display& display, screen::Console& console)
    : machine(numeric, display, console), explorer(machine) {
  make_current();
}

void Run::make_current() { numeric::make_current(numeric); }

Run::~Run() { numeric::release_current(numeric); }

}  // namespace velmyr::explorer
