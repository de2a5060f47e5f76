#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "explorer/command_loop.h"
#include "explorer/view_state.h"
#include "numeric/real_arithmetic.h"
#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"

namespace velmyr::testing {

// Puts every record of the program back to its start state and installs a fresh headless backend.
inline void reset_program(platform::HeadlessBackend& backend) {
  screen::reset_screen_state();
  screen::reset_run_state();
  screen::reset_keyboard_state();
  explorer::reset_view_state();
  platform::reset_display_clock();
  numeric::arithmetic_state() = numeric::ArithmeticState{};
  platform::set_backend(&backend);
}

// A test fixture with the program reset, a headless backend, and the screen services usable.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_program(backend); }

  // Runs the whole program until its run ends; returns the exit code.
  int run() { return explorer::run_program(); }

  // Enters graphics mode as the explorer does at start, for tests of single services.
  void enter_graphics_mode() { screen::set_screen_mode(13); }

  // Calls f, which must end the run through raise_error; returns the error number it raised.
  template <class F>
  std::uint16_t error_of(F&& f) {
    try {
      f();
    } catch (const screen::RunEnded&) {
      return screen::run_state().error_number;
    }
    ADD_FAILURE() << "the call did not end the run";
    return 0;
  }

  std::uint8_t pixel(int x, int y) const {
    return screen::screen_state().memory[static_cast<std::size_t>(y * 320 + x)];
  }

  platform::HeadlessBackend backend;
};

}  // namespace velmyr::testing
