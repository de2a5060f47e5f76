#include "explorer/run.h"

#include <gtest/gtest.h>

#include "explorer/render_pool.h"
#include "numeric/code_location.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

// Leaves a mark in every part of the current run's record.
void dirty_every_record() {
  view_state().limit = 99;
  view_state().centre_re = 0.5;
  block_buffer()[0] = 7;
  set_render_workers(3);
  screen::set_screen_mode(13);
  screen::screen_state().memory[12] = 5;
  screen::push_key_event({'a', 0x1E});
  screen::refresh_state().last_present_ms = 1234;
  screen::run_state().error_number = 6;
  numeric::location_state() = {0x1300, 4};
  numeric::arithmetic_state().backend = numeric::Backend::software;
}

// A new run starts with every record at its start, whatever the run before it left, and the services
// work on the newest run until an older one is made current again.
TEST(Run, ANewRunStartsFreshAndTheOldOneKeepsItsRecords) {
  velmyr::testing::HeadlessFrontEnd first_front_end;
  const auto first = velmyr::testing::fresh_run(first_front_end);
  dirty_every_record();

  velmyr::testing::HeadlessFrontEnd second_front_end;
  const auto second = velmyr::testing::fresh_run(second_front_end);
  EXPECT_EQ(&current_run(), second.get());
  EXPECT_EQ(&screen::display(), &second_front_end);
  EXPECT_EQ(view_state().limit, 15);
  EXPECT_EQ(view_state().centre_re, 0.0);
  EXPECT_EQ(block_buffer()[0], 0);
  EXPECT_EQ(render_workers(), default_render_workers());
  EXPECT_EQ(screen::screen_state().mode, screen::kTextMode);
  EXPECT_EQ(screen::screen_state().memory[12], 0);
  EXPECT_FALSE(screen::key_event_waiting());
  EXPECT_EQ(screen::refresh_state().last_present_ms, 0u);
  EXPECT_EQ(screen::run_state().error_number, 0);
  EXPECT_FALSE(screen::run_state().screen_used);
  EXPECT_EQ(numeric::current_location(), (numeric::CodeLocation{0, 0}));
  EXPECT_EQ(numeric::arithmetic_state().backend, numeric::ArithmeticState{}.backend);

  first->make_current();
  EXPECT_EQ(&screen::display(), &first_front_end);
  EXPECT_EQ(view_state().limit, 99);
  EXPECT_EQ(block_buffer()[0], 7);
  EXPECT_EQ(render_workers(), 3);
  EXPECT_EQ(screen::screen_state().memory[12], 5);
  EXPECT_TRUE(screen::key_event_waiting());
  EXPECT_EQ(screen::run_state().error_number, 6);
  EXPECT_EQ(numeric::current_location(), (numeric::CodeLocation{0x1300, 4}));
  EXPECT_EQ(numeric::arithmetic_state().backend, numeric::Backend::software);
}

// The program on a front end alone runs on a fresh run of its own, which ends with it: a run made
// before is neither read nor changed.
TEST(Run, TheProgramOnAFrontEndRunsOnARunOfItsOwn) {
  velmyr::testing::HeadlessFrontEnd outer_front_end;
  const auto outer = velmyr::testing::fresh_run(outer_front_end);
  dirty_every_record();

  velmyr::testing::HeadlessFrontEnd front_end;
  front_end.type("..");  // two keys, then the script's end closes the window
  EXPECT_EQ(run_program(front_end, front_end), 0);
  EXPECT_GT(front_end.presents, 0u);
  EXPECT_FALSE(front_end.display_open);
  EXPECT_EQ(outer_front_end.presents, 0u);
  EXPECT_TRUE(outer_front_end.display_open);

  outer->make_current();
  EXPECT_EQ(view_state().limit, 99);
  EXPECT_EQ(screen::run_state().error_number, 6);
  EXPECT_EQ(screen::screen_state().memory[12], 5);
}

}  // namespace
}  // namespace velmyr::explorer
