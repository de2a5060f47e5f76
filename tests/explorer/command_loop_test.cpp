/*
 * Runs the whole program on a scripted front end and, once run() has returned, checks the view,
 * the pixels and what the front end recorded. Keys reach the program through the script, through
 * the type-ahead filled beforehand, or as redirected bytes. A key already waiting while a picture
 * renders stops that render and is used up, so whether a key acts as a command depends on when it
 * arrives.
 */
#include "explorer/command_loop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "explorer/renderers.h"
#include "support/pixel_rule_model.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::model_escape_count;
using velmyr::testing::ProgramTest;

class CommandLoopTest : public ProgramTest {};

TEST_F(CommandLoopTest, StartViewPixels) {
  EXPECT_EQ(run(), 0);
  const ViewState& v = view();
  EXPECT_EQ(v.limit, 15);
  EXPECT_EQ(v.step, 0.0199999995529651641845703125);
  EXPECT_EQ(v.zoom, 100.0);
  struct Case {
    int c, r, k;
  };
  // A count is the number of updates until the orbit reaches 2, or limit + 1 = 16 if it does not.
  // Pixel 130,100 is c = 0.6: its orbit 0.6, 0.96, 1.52, 2.91 passes 2 on the third update, so 3.
  const Case cases[] = {{100, 100, 16}, {0, 0, 1},     {199, 100, 1}, {100, 0, 1},
                        {150, 100, 2},  {125, 60, 2},  {60, 140, 3},  {130, 100, 3},
                        {40, 100, 16},  {90, 130, 16}, {0, 100, 16}};
  for (const Case& c : cases) EXPECT_EQ(pixel(c.c, c.r), c.k) << c.c << "," << c.r;
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 200; ++c) ASSERT_EQ(pixel(c, r), model_escape_count(c, r, v)) << c << "," << r;
  EXPECT_EQ(front_end.output, "");
  EXPECT_FALSE(front_end.display_open);
}

TEST_F(CommandLoopTest, EscapeEndsTheRunNormally) {
  front_end.type("\x1b");
  front_end.type("+");  // never reached
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(view().zoom, 100.0);
  // The "+" is still in the script, so the loop took nothing after Escape.
  EXPECT_EQ(front_end.script.size(), 1u);
  EXPECT_FALSE(front_end.display_open);
  EXPECT_FALSE(front_end.break_disabled);
}

TEST_F(CommandLoopTest, ZoomInThenOutRestoresStepAndZoomExactly) {
  front_end.type("+");
  front_end.script.push_back({});  // an idle pass to check the zoomed state in between
  front_end.type("-");
  EXPECT_EQ(run(), 0);
  // Halving and doubling change only the binary64 exponent, so the values come back exactly.
  EXPECT_EQ(view().step, kInitialStep);
  EXPECT_EQ(view().zoom, 100.0);
}

TEST_F(CommandLoopTest, CommandEffects) {
  struct Case {
    const char* keys;
    double centre_re, centre_im, step, zoom;
    int limit;
  };
  const double s = kInitialStep;
  const Case cases[] = {
      {"6", s, 0, s, 100, 15},
      {"4", -s, 0, s, 100, 15},
      {"8", 0, -s, s, 100, 15},
      {"5", 0, s, s, 100, 15},
      {"64", 0, 0, s, 100, 15},
      {"++", 0, 0, s / 4, 400, 15},
      {"-", 0, 0, 2 * s, 50, 15},
      {"..", 0, 0, s, 100, 17},
      {",,,", 0, 0, s, 100, 12},
      {"AaQq79\x03\r 0", 0, 0, s, 100, 15},  // keys not in the table change nothing
  };
  for (const Case& c : cases) {
    // Rows expect offsets from the start view, so the last row's view must not carry over.
    start_afresh();
    front_end.script.clear();
    front_end.type(c.keys);
    EXPECT_EQ(run(), 0) << c.keys;
    const ViewState& v = view();
    EXPECT_EQ(v.centre_re, c.centre_re) << c.keys;
    EXPECT_EQ(v.centre_im, c.centre_im) << c.keys;
    EXPECT_EQ(v.step, c.step) << c.keys;
    EXPECT_EQ(v.zoom, c.zoom) << c.keys;
    EXPECT_EQ(v.limit, c.limit) << c.keys;
  }
}

// From 15 the limit reaches 254 after 239 presses and 1 after 14, so 300 and 20 presses push well
// against both bounds.
TEST_F(CommandLoopTest, LimitIsHeldAtItsBoundsAndStillReRenders) {
  // Each "." but the last comes with a key that stops its render at once.
  for (int i = 0; i < 299; ++i)
    front_end.script.push_back({screen::KeyEvent{'.', 0x34}, screen::KeyEvent{'x', 0x2D}});
  front_end.type(".");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(view().limit, 254);
  // An orbit that does not escape counts 254 + 1; only the last render, which no key stops, gets
  // as far as this pixel at that limit.
  EXPECT_EQ(pixel(100, 100), 255);

  start_afresh();
  front_end.script.clear();
  for (int i = 0; i < 19; ++i)
    front_end.script.push_back({screen::KeyEvent{',', 0x33}, screen::KeyEvent{'x', 0x2D}});
  front_end.type(",");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(view().limit, 1);
  for (int r = 0; r < 200; r += 7)
    for (int c = 0; c < 200; c += 7) ASSERT_TRUE(pixel(c, r) == 1 || pixel(c, r) == 2);
}

TEST_F(CommandLoopTest, KeyDuringFirstRenderStopsItAndIsThrownAway) {
  screen::push_key_event(machine().keyboard, {'+', 0x4E});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(view().zoom, 100.0);
  // The render polls after writing a pixel: the first is there, the next is still 0, which is no
  // count.
  EXPECT_EQ(pixel(0, 0), 1);
  EXPECT_EQ(pixel(100, 100), 0);  // never reached
  EXPECT_EQ(pixel(1, 0), 0);
}

TEST_F(CommandLoopTest, SecondKeyAfterTheStoppingKeyReachesTheLoop) {
  screen::push_key_event(machine().keyboard, {'x', 0x2D});
  screen::push_key_event(machine().keyboard, {'+', 0x4E});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(view().zoom, 200.0);
  // The "x" was used up by the first picture and the "+" by the loop, so nothing was left to stop
  // the zoomed one.
  EXPECT_EQ(pixel(100, 100), 16);
}

TEST_F(CommandLoopTest, RedirectedInputDrivesTheLoopAndItsEndEndsTheRun) {
  front_end.input_terminal = false;
  // Every render stops at its first poll, which takes a byte: "x" stops the first picture, "+" zooms,
  // "y" stops that render, "6" pans.
  front_end.input = "x+y6";
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(view().zoom, 100.0 * 2);
  // The pan moves by one step of the zoomed view, half the initial one.
  EXPECT_EQ(view().centre_re, kInitialStep / 2);
  EXPECT_EQ(front_end.output, "");
}

TEST_F(CommandLoopTest, NoDisplayEndsWithIllegalFunctionCall) {
  front_end.display_available = false;
  front_end.no_display_reason = "cannot open display";
  // A run-time error still returns 0; it shows only in the text.
  EXPECT_EQ(run(), 0);
  EXPECT_NE(front_end.output.find("Illegal function call"), std::string::npos);
  EXPECT_NE(front_end.diagnostics.find("cannot open display"), std::string::npos);
}

TEST_F(CommandLoopTest, No87IsEchoedAtStart) {
  front_end.environment_variables["NO87"] = "software please";
  EXPECT_EQ(run(), 0);
  // rfind from position 0 can match only at the start, so the echo must come first.
  EXPECT_EQ(front_end.output.rfind("software please\r\n", 0), 0u);

  start_afresh();
  front_end.output.clear();
  front_end.environment_variables["NO87"] = "";
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(front_end.output, "");
}

TEST_F(CommandLoopTest, IdlePassesRestAndChangeNothing) {
  for (int i = 0; i < 50; ++i) front_end.script.push_back({});
  EXPECT_EQ(run(), 0);
  EXPECT_GE(front_end.idle_waits, 50u);
  EXPECT_EQ(view().zoom, 100.0);
}

}  // namespace
}  // namespace velmyr::explorer
