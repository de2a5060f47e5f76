/*
 * Checks the renderers at three levels: runs of pixels computed together against the single-pixel
 * rule, that rule against a model, and frames and rectangles by what they leave in screen memory.
 * The view and the arithmetic backend are shared state that rendering reads, so the tests set both
 * first. The overflow tests use a view whose second pixel faults, so that pixels (0, 0) and (1, 0)
 * and the error number show in which order writing, key check and fault came.
 */
#include "explorer/renderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/backends.h"
#include "support/pixel_rule_model.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::error_of;
using velmyr::testing::model_escape_count;
using velmyr::testing::ProgramTest;

class RenderersTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    enter_graphics_mode();
  }
};

// Orbits computed side by side, on any run of pixels, give exactly the counts of the single-pixel
// rule, and kFaultingPixel exactly where that rule faults; both against the model. Random views,
// some so far out that stores overflow partway through an orbit.
TEST_F(RenderersTest, OrbitsInFlightMatchThePixelRule) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> centre(-2.0, 1.0);
  std::uniform_int_distribution<int> exponent(-40, -5), far_exponent(505, 512), limit(1, 254), place(0, 199),
      length(1, 200);
  for (numeric::Backend arithmetic : velmyr::testing::kBackends) {
    numeric::arithmetic_state().backend = arithmetic;
    // Trials 3, 7, 11 and so on are far out, a quarter of them all; these numbers are odd, so a
    // far-out run goes down a column, while near runs take both directions.
    for (int trial = 0; trial < 120; ++trial) {
      ViewState v;
      const bool far_out = trial % 4 == 3;
      v.step = std::ldexp(1.0, far_out ? far_exponent(random) : exponent(random)) * 0.019999999552965164;
      v.centre_re = far_out ? 0.0 : centre(random);
      v.centre_im = far_out ? 0.0 : centre(random) + 0.5;
      v.limit = static_cast<std::int16_t>(limit(random));
      const bool down = trial % 2 == 1;
      PixelRun run{place(random), place(random), down ? 0 : 1, down ? 1 : 0, 0};
      // The run is cut at the edge of the 200 by 200 picture: a start at 150 with length 200
      // leaves 50 pixels, and a start at 199 still leaves one.
      run.count = std::min(length(random), 200 - (down ? run.r : run.c));
      std::uint8_t counts[200];
      numeric::with_arithmetic([&](auto b) {
        EXPECT_TRUE(escape_counts_of_run<decltype(b)>(v, run, counts, [] { return false; },
                                                      numeric::arithmetic_state().lanes));
      });
      // Near runs are sampled at every seventh pixel, 8 checks for a run of 50; far-out runs are
      // checked at each pixel, because counts and faults can lie side by side there.
      for (int i = 0; i < run.count; i += far_out ? 1 : 7) {
        const int c = run.c + i * run.dc, r = run.r + i * run.dr;
        // Both start as kFaultingPixel, so a RunError leaves the mark in place and a fault can be
        // compared like a count.
        int single = kFaultingPixel, model = kFaultingPixel;
        try {
          single = numeric::with_arithmetic([&](auto b) { return escape_count_with<decltype(b)>(c, r, v); });
        } catch (const numeric::RunError&) {
        }
        try {
          model = model_escape_count(c, r, v);
        } catch (const numeric::RunError&) {
        }
        ASSERT_EQ(counts[i], single) << trial << ": " << c << "," << r;
        ASSERT_EQ(single, model) << trial << ": " << c << "," << r;
      }
    }
  }
}

// A view in which pixel (0, 0) escapes at once and pixel (1, 0) overflows on its first update: the
// fault must come after pixel (0, 0) is written and its key check made, as when pixels are taken one
// at a time.
class OverflowAtSecondPixel : public RenderersTest {
 protected:
  void SetUp() override {
    RenderersTest::SetUp();
    ViewState& v = view();
    // The largest double is about 1.798e308. Column 0 lies at 1.335e154, whose square, 1.782e308,
    // still fits; column 1 lies at 1.348e154, whose square, 1.818e308, does not. A slightly
    // different step would move the fault to another column.
    v.step = 1.335e152;
    v.centre_re = 200 * v.step;  // column 0 at 100 steps, column 1 at 101: its square overflows
    v.centre_im = 100 * v.step;  // row 0 on the real axis
    v.limit = 15;
  }
};

TEST_F(OverflowAtSecondPixel, KeyAfterTheFirstPixelStopsTheFrameBeforeTheFault) {
  for (numeric::Backend arithmetic : velmyr::testing::kBackends) {
    numeric::arithmetic_state().backend = arithmetic;
    // Without this, the 1 that the previous arithmetic wrote at (0, 0) would satisfy the check for
    // the next.
    screen().memory.fill(0);
    screen::push_key_event(machine().keyboard, {'x', 0x2D});
    render_frame(explorer_record());
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(1, 0), 0);
    EXPECT_EQ(machine().lifecycle.error_number, 0);
  }
}

TEST_F(OverflowAtSecondPixel, WithoutAKeyTheSecondPixelFaultsAfterTheFirstIsWritten) {
  for (numeric::Backend arithmetic : velmyr::testing::kBackends) {
    // The checks read the error number and the output from its first character, so each arithmetic
    // needs a run without traces of the one before.
    start_afresh();
    enter_graphics_mode();
    OverflowAtSecondPixel::SetUp();
    numeric::arithmetic_state().backend = arithmetic;
    // The exit code is 0 although the overflow ends the drawing; the fault shows only in the error
    // number and the printed report.
    EXPECT_EQ(screen::exit_code_after(machine(), [this] { render_frame(explorer_record()); }), 0);
    EXPECT_EQ(machine().lifecycle.error_number, numeric::kOverflow);
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(front_end.output.rfind("\r\nOverflow in module VELMYR   at address 1100:", 0), 0u)
        << front_end.output;
  }
}

TEST_F(OverflowAtSecondPixel, RectangleWritesThePixelBeforeTheOneThatFaults) {
  for (numeric::Backend arithmetic : velmyr::testing::kBackends) {
    start_afresh();
    enter_graphics_mode();
    OverflowAtSecondPixel::SetUp();
    numeric::arithmetic_state().backend = arithmetic;
    // Called without the wrapper that ends a run, the renderer lets the error out to error_of,
    // which gives its number.
    EXPECT_EQ(error_of([this] { render_rect(explorer_record(), 0, 0, 5, 0); }), numeric::kOverflow);
    EXPECT_EQ(pixel(0, 0), 1);
  }
}

TEST_F(RenderersTest, RectanglesOfEveryShapeMatchThePixelRule) {
  ViewState& v = view();
  v.centre_re = -0.75;
  v.centre_im = 0.1;
  v.step = std::ldexp(1.0, -8);
  v.limit = 60;
  struct Rect {
    std::int16_t x1, y1, x2, y2;
  };
  // The corners are inclusive: 10..12 by 20..22 is nine pixels, and equal corners are one. In the
  // last rectangle x1 is 5 and x2 is 4, so no pixel is inside and the screen must stay blank.
  for (const Rect& rect : {Rect{199, 0, 199, 199}, Rect{0, 0, 199, 0}, Rect{3, 4, 5, 4}, Rect{7, 7, 7, 7},
                           Rect{10, 20, 12, 22}, Rect{5, 5, 4, 5}}) {
    screen().memory.fill(0);
    render_rect(explorer_record(), rect.x1, rect.y1, rect.x2, rect.y2);
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 200; ++c) {
        const bool inside = c >= rect.x1 && c <= rect.x2 && r >= rect.y1 && r <= rect.y2;
        ASSERT_EQ(pixel(c, r), inside ? escape_count(view(), c, r) : 0) << c << "," << r;
      }
  }
}

}  // namespace
}  // namespace velmyr::explorer
