#pragma once

#include "explorer/explorer_state.h"
#include "numeric/numeric_context.h"
#include "screen/front_end.h"
#include "screen/screen_machine.h"

namespace velmyr::explorer {

// One run of the program: the three layers' records side by side, each holding the one below. Making
// a Run makes its numeric context the current one, until it goes or a newer one is made: a test or a
// benchmark starts afresh by making a new one.
class Run {
 public:
  Run(screen::Display& display, screen::Console& console);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // Makes this run's numeric context the current one again (a newer one has been made meanwhile).
  void make_current();

  numeric::NumericContext numeric;
  screen::ScreenMachine machine;
  // Last, so that its render pool stops before the records it draws through go.
  Explorer explorer;
};

}  // namespace velmyr::explorer
