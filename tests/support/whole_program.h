#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "explorer/command_loop.h"
#include "explorer/render_pool.h"
#include "explorer/run.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "numeric/error_reports.h"
#include "numeric/real_arithmetic.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"
#include "support/fresh_run.h"
#include "support/headless_front_end.h"

namespace velmyr::testing {

// A test fixture with a fresh run on a headless front end, and the screen services usable.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { start_afresh(); }

  // A fresh run in place of the fixture's (on the same front end).
  void start_afresh() { program = fresh_run(backend); }

  // Runs the whole program until its run ends, on the fixture's run; returns the exit code.
  int run() { return explorer::run_program(*program); }

  // Enters graphics mode as the explorer does at start, for tests of single services.
  void enter_graphics_mode() { screen::set_screen_mode(13); }

  // Calls f, which must fail through raise_error; returns the error number it raised (the run's end
  // is left to the program's entry, which is not running here).
  template <class F>
  std::uint16_t error_of(F&& f) {
    try {
      f();
    } catch (const numeric::RunError& error) {
      return error.number;
    }
    ADD_FAILURE() << "the call did not end the run";
    return 0;
  }

  std::uint8_t pixel(int x, int y) const {
    return screen::screen_state().memory[static_cast<std::size_t>(y * 320 + x)];
  }

  HeadlessFrontEnd backend;
  std::unique_ptr<explorer::Run> program;
};

}  // namespace velmyr::testing
