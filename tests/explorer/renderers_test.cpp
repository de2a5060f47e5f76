#include "explorer/renderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::ProgramTest;

class RenderersTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    enter_graphics_mode();
  }
};

// Neighbouring pixels computed side by side give exactly the counts of the one-at-a-time rule.
TEST_F(RenderersTest, PairedOrbitsMatchSingleOrbits) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> centre(-2.0, 1.0);
  std::uniform_int_distribution<int> exponent(-40, -5), limit(1, 254), column(0, 99), row(0, 199);
  for (int trial = 0; trial < 400; ++trial) {
    ViewState v;
    v.centre_re = centre(random);
    v.centre_im = centre(random) + 0.5;
    v.step = std::ldexp(1.0, exponent(random));
    v.limit = static_cast<std::int16_t>(limit(random));
    const int c = 2 * column(random), r = row(random);
    int left = 0, right = 0;
    ASSERT_TRUE(escape_counts_of_pair<numeric::NativeArithmetic>(c, r, c + 1, r, v, left, right));
    EXPECT_EQ(left, escape_count_with<numeric::NativeArithmetic>(c, r, v)) << trial;
    EXPECT_EQ(right, escape_count_with<numeric::NativeArithmetic>(c + 1, r, v)) << trial;
    EXPECT_EQ(left, escape_count_with<numeric::SoftArithmetic>(c, r, v)) << trial;
    EXPECT_EQ(right, escape_count_with<numeric::SoftArithmetic>(c + 1, r, v)) << trial;
  }
}

// A view in which pixel (0, 0) escapes at once and pixel (1, 0) overflows on its first update: the
// fault must come after pixel (0, 0) is written and its key check made, as when pixels are taken one
// at a time.
class OverflowAtSecondPixel : public RenderersTest {
 protected:
  void SetUp() override {
    RenderersTest::SetUp();
    ViewState& v = view_state();
    v.step = 1.335e152;
    v.centre_re = 200 * v.step;  // column 0 at 100 steps, column 1 at 101: its square overflows
    v.centre_im = 100 * v.step;  // row 0 on the real axis
    v.limit = 15;
  }
};

TEST_F(OverflowAtSecondPixel, KeyAfterTheFirstPixelStopsTheFrameBeforeTheFault) {
  for (numeric::Backend arithmetic : {numeric::Backend::native, numeric::Backend::software}) {
    numeric::arithmetic_state().backend = arithmetic;
    screen::screen_state().memory.fill(0);
    screen::push_key_event({'x', 0x2D});
    render_frame();
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(1, 0), 0);
    EXPECT_EQ(screen::run_state().error_number, 0);
  }
}

TEST_F(OverflowAtSecondPixel, WithoutAKeyTheSecondPixelFaultsAfterTheFirstIsWritten) {
  for (numeric::Backend arithmetic : {numeric::Backend::native, numeric::Backend::software}) {
    velmyr::testing::reset_program(backend);
    enter_graphics_mode();
    OverflowAtSecondPixel::SetUp();
    numeric::arithmetic_state().backend = arithmetic;
    EXPECT_EQ(screen::run_until_end([] { render_frame(); }), 0);
    EXPECT_EQ(screen::run_state().error_number, numeric::kOverflow);
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(backend.output.rfind("\r\nOverflow in module VELMYR   at address 1100:", 0), 0u) << backend.output;
  }
}

TEST_F(OverflowAtSecondPixel, RectangleWritesThePixelBeforeTheOneThatFaults) {
  for (numeric::Backend arithmetic : {numeric::Backend::native, numeric::Backend::software}) {
    velmyr::testing::reset_program(backend);
    enter_graphics_mode();
    OverflowAtSecondPixel::SetUp();
    numeric::arithmetic_state().backend = arithmetic;
    EXPECT_EQ(error_of([] { render_rect(0, 0, 5, 0); }), numeric::kOverflow);
    EXPECT_EQ(pixel(0, 0), 1);
  }
}

TEST_F(RenderersTest, RectanglesOfEveryShapeMatchThePixelRule) {
  ViewState& v = view_state();
  v.centre_re = -0.75;
  v.centre_im = 0.1;
  v.step = std::ldexp(1.0, -8);
  v.limit = 60;
  struct Rect {
    std::int16_t x1, y1, x2, y2;
  };
  for (const Rect& rect : {Rect{199, 0, 199, 199}, Rect{0, 0, 199, 0}, Rect{3, 4, 5, 4}, Rect{7, 7, 7, 7},
                           Rect{10, 20, 12, 22}, Rect{5, 5, 4, 5}}) {
    screen::screen_state().memory.fill(0);
    render_rect(rect.x1, rect.y1, rect.x2, rect.y2);
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 200; ++c) {
        const bool inside = c >= rect.x1 && c <= rect.x2 && r >= rect.y1 && r <= rect.y2;
        ASSERT_EQ(pixel(c, r), inside ? escape_count(c, r) : 0) << c << "," << r;
      }
  }
}

}  // namespace
}  // namespace velmyr::explorer
