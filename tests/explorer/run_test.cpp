#include "explorer/run.h"

#include <gtest/gtest.h>

#include "explorer/render_pool.h"
#include "numeric/code_location.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/type_ahead.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

// Leaves a mark in every record of the run, the numeric context through the current one.
void dirty_every_record(Run& run) {
  run.explorer.view.limit = 99;
  run.explorer.view.centre_re = 0.5;
  run.explorer.block_buffer[0] = 7;
  set_render_workers(run.explorer.render_pool, 3);
  screen::set_screen_mode(run.machine, 13);
  run.machine.screen.memory[12] = 5;
  screen::push_key_event(run.machine.keyboard, {'a', 0x1E});
  run.machine.refresh.last_present_ms = 1234;
  run.machine.lifecycle.error_number = 6;
  numeric::location_state() = {0x1300, 4};
  numeric::arithmetic_state().backend = numeric::Backend::software;
}

// A new run starts with every record at its start, whatever the run before it left; each layer's
// record holds the one below it; the numeric rules work on the newest run's context until an older
// one is made current again.
TEST(Run, ANewRunStartsFreshAndTheOldOneKeepsItsRecords) {
  velmyr::testing::HeadlessFrontEnd first_front_end;
  const auto first = velmyr::testing::fresh_run(first_front_end);
  dirty_every_record(*first);

  velmyr::testing::HeadlessFrontEnd second_front_end;
  const auto second = velmyr::testing::fresh_run(second_front_end);
  EXPECT_EQ(&numeric::numeric_context(), &second->numeric);
  EXPECT_EQ(&second->machine.numeric, &second->numeric);
  EXPECT_EQ(&second->explorer.machine, &second->machine);
  EXPECT_EQ(&second->machine.display, &second_front_end);
  EXPECT_EQ(&second->machine.console, &second_front_end);
  EXPECT_EQ(second->explorer.view.limit, 15);
  EXPECT_EQ(second->explorer.view.centre_re, 0.0);
  EXPECT_EQ(second->explorer.block_buffer[0], 0);
  EXPECT_EQ(render_workers(second->explorer.render_pool), default_render_workers());
  EXPECT_EQ(second->machine.screen.mode, screen::kTextMode);
  EXPECT_EQ(second->machine.screen.memory[12], 0);
  EXPECT_FALSE(screen::key_event_waiting(second->machine.keyboard));
  EXPECT_EQ(second->machine.refresh.last_present_ms, 0u);
  EXPECT_EQ(second->machine.lifecycle.error_number, 0);
  EXPECT_FALSE(second->machine.lifecycle.screen_used);
  EXPECT_EQ(numeric::current_location(), (numeric::CodeLocation{0, 0}));
  EXPECT_EQ(numeric::arithmetic_state().backend, numeric::ArithmeticState{}.backend);

  first->make_current();
  EXPECT_EQ(&numeric::numeric_context(), &first->numeric);
  EXPECT_EQ(&first->machine.display, &first_front_end);
  EXPECT_EQ(first->explorer.view.limit, 99);
  EXPECT_EQ(first->explorer.block_buffer[0], 7);
  EXPECT_EQ(render_workers(first->explorer.render_pool), 3);
  EXPECT_EQ(first->machine.screen.memory[12], 5);
  EXPECT_TRUE(screen::key_event_waiting(first->machine.keyboard));
  EXPECT_EQ(first->machine.lifecycle.error_number, 6);
  EXPECT_EQ(numeric::current_location(), (numeric::CodeLocation{0x1300, 4}));
  EXPECT_EQ(numeric::arithmetic_state().backend, numeric::Backend::software);
}

// The program on a front end alone runs on a fresh run of its own, which ends with it: a run made
// before is neither read nor changed.
TEST(Run, TheProgramOnAFrontEndRunsOnARunOfItsOwn) {
  velmyr::testing::HeadlessFrontEnd outer_front_end;
  const auto outer = velmyr::testing::fresh_run(outer_front_end);
  dirty_every_record(*outer);

  velmyr::testing::HeadlessFrontEnd front_end;
  front_end.type("..");  // two keys, then the script's end closes the window
  EXPECT_EQ(run_program(front_end, front_end), 0);
  EXPECT_GT(front_end.presents, 0u);
  EXPECT_FALSE(front_end.display_open);
  EXPECT_EQ(outer_front_end.presents, 0u);
  EXPECT_TRUE(outer_front_end.display_open);

  outer->make_current();
  EXPECT_EQ(outer->explorer.view.limit, 99);
  EXPECT_EQ(outer->machine.lifecycle.error_number, 6);
  EXPECT_EQ(outer->machine.screen.memory[12], 5);
  EXPECT_EQ(numeric::current_location(), (numeric::CodeLocation{0x1300, 4}));
}

}  // namespace
}  // namespace velmyr::explorer
