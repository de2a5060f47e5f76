#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "explorer/command_loop.h"
#include "explorer/explorer_state.h"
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
#include "support/screen_test.h"

namespace velmyr::testing {

// A test fixture with a fresh run on a headless front end, and the screen services usable.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { start_afresh(); }

  // A fresh run in place of the fixture's (on the same front end).
  void start_afresh() { program = fresh_run(front_end); }

  // Runs the whole program until its run ends, on the fixture's run; returns the exit code.
  int run() { return explorer::run_program(*program); }

  screen::ScreenMachine& machine() { return program->machine; }
  screen::ScreenState& screen() { return program->machine.screen; }
  explorer::Explorer& explorer_record() { return program->explorer; }
  explorer::ViewState& view() { return program->explorer.view; }

  // Enters graphics mode as the explorer does at start, for tests of single services.
  void enter_graphics_mode() { screen::set_screen_mode(machine(), 13); }

  std::uint8_t pixel(int x, int y) { return velmyr::testing::pixel(screen(), x, y); }
  void fill_screen_randomly(std::uint32_t seed) { velmyr::testing::fill_screen_randomly(screen(), seed); }

  HeadlessFrontEnd front_end;
  std::unique_ptr<explorer::Run> program;
};

}  // namespace velmyr::testing
