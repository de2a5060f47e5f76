#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "explorer/command_loop.h"
#include "explorer/render_pool.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "numeric/error_reports.h"
#include "numeric/real_arithmetic.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"
#include "support/headless_front_end.h"

namespace velmyr::testing {

// Puts every record of the program back to its start state and installs a fresh headless front end.
inline void reset_program(HeadlessFrontEnd& front_end) {
  screen::reset_screen_state();
  screen::reset_run_state();
  screen::reset_keyboard_state();
  screen::reset_refresh_state();
  explorer::reset_view_state();
  numeric::location_state() = numeric::LocationState{};
  numeric::arithmetic_state() = numeric::ArithmeticState{};
  screen::front_end() = {&front_end, &front_end};
  explorer::reset_render_pool();
}

// A test fixture with the program reset, a headless front end, and the screen services usable.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_program(backend); }

  // Runs the whole program until its run ends; returns the exit code.
  int run() { return explorer::run_program(backend, backend); }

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
};

}  // namespace velmyr::testing
