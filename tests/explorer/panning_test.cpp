#include "explorer/panning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "explorer/renderers.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"
#include "support/headless_front_end.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using Memory = decltype(screen::ScreenState::memory);

std::uint8_t at(const Memory& m, int x, int y) { return m[static_cast<std::size_t>(y * 320 + x)]; }

// Where each pan takes its pixels from, and the row or column it computes.
struct Pan {
  const char* name;
  PanDirection direction;
  double d_re, d_im;  // in steps, as the command loop moves the centre
  int dx, dy;         // new pixel (x, y) shows old pixel (x + dx, y + dy)
  bool strip_is_row;
  int strip;
};

constexpr Pan kPans[] = {
    {"up", PanDirection::up, 0, -1, 0, -1, true, 0},
    {"down", PanDirection::down, 0, 1, 0, 1, true, 199},
    {"left", PanDirection::left, -1, 0, -1, 0, false, 0},
    {"right", PanDirection::right, 1, 0, 1, 0, false, 199},
};

class Panning : public velmyr::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    screen::set_screen_mode(machine(), 13);
  }

  void move_centre(const Pan& p) {
    ViewState& v = view();
    if (p.d_re > 0) v.centre_re = v.centre_re + v.step;
    if (p.d_re < 0) v.centre_re = v.centre_re - v.step;
    if (p.d_im > 0) v.centre_im = v.centre_im + v.step;
    if (p.d_im < 0) v.centre_im = v.centre_im - v.step;
  }

  // Every pixel of the screen after pan p from the picture `old`: shifted where reused, the pixel
  // rule at the new centre on the strip, and untouched outside the picture.
  void expect_panned(const Pan& p, const Memory& old) {
    const Memory& now = screen().memory;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool on_strip = x < 200 && (p.strip_is_row ? y == p.strip : x == p.strip);
        std::uint8_t want = at(old, x, y);
        if (on_strip) {
          want = static_cast<std::uint8_t>(escape_count(view(), x, y));
        } else if (x < 200) {
          want = at(old, x + p.dx, y + p.dy);
        }
        ASSERT_EQ(at(now, x, y), want) << p.name << " at " << x << "," << y;
      }
    }
  }
};

TEST_F(Panning, ShiftsTheRestAndComputesTheNewStrip) {
  // An interior view with detail everywhere, on a screen of random bytes so that a shift by the
  // wrong amount cannot pass by accident.
  ViewState& v = view();
  v.centre_re = -0.75;
  v.centre_im = 0.1;
  v.step = 1.0 / 512;
  v.limit = 60;
  for (const Pan& p : kPans) {
    fill_screen_randomly(17);
    const Memory old = screen().memory;
    move_centre(p);
    pan_view(explorer_record(), p.direction);
    expect_panned(p, old);
  }
}

TEST_F(Panning, SeveralPansInARow) {
  render_frame(explorer_record());
  const PanDirection sequence[] = {PanDirection::right, PanDirection::right, PanDirection::down,
                                   PanDirection::left,  PanDirection::up,    PanDirection::up};
  for (PanDirection d : sequence) {
    const Pan& p = kPans[static_cast<int>(d)];
    const Memory old = screen().memory;
    move_centre(p);
    pan_view(explorer_record(), d);
    expect_panned(p, old);
  }
  EXPECT_EQ(machine().lifecycle.error_number, 0);
}

TEST_F(Panning, UpThenDownShiftsTheComputedRowOutAgain) {
  fill_screen_randomly(3);
  const Memory start = screen().memory;
  move_centre(kPans[0]);
  pan_view(explorer_record(), PanDirection::up);
  move_centre(kPans[1]);
  pan_view(explorer_record(), PanDirection::down);
  const Memory& now = screen().memory;
  for (int y = 0; y < 199; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(at(now, x, y), at(start, x, y)) << x << "," << y;
  }
  for (int x = 0; x < 200; ++x) EXPECT_EQ(at(now, x, 199), escape_count(view(), x, 199));
}

TEST_F(Panning, CarriesStalePixelsOfAnInterruptedRender) {
  // The screen starts black (0, never an escape count); a key arriving mid-frame leaves the lower
  // rows unfinished.
  front_end.timed_events.insert({300, screen::KeyEvent{'x', 0}});
  render_frame(explorer_record());
  const Memory old = screen().memory;
  int stale = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) stale += at(old, x, y) == 0;
  }
  ASSERT_GT(stale, 0);
  ASSERT_LT(stale, 40'000);
  ASSERT_NE(at(old, 0, 0), 0);

  const Pan& right = kPans[3];
  move_centre(right);
  pan_view(explorer_record(), PanDirection::right);
  expect_panned(right, old);
  // Only column 199 is new, so one stale pixel fewer per unfinished row at most.
  int stale_after = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) stale_after += at(screen().memory, x, y) == 0;
  }
  EXPECT_GE(stale_after, stale - 200);
}

TEST_F(Panning, RunsAsItsOwnProcedure) {
  numeric::location_state().code_unit = 0x1000;
  numeric::location_state().call_site = 7;
  pan_view(explorer_record(), PanDirection::left);
  EXPECT_EQ(numeric::location_state().code_unit, 0x1000);
  EXPECT_EQ(numeric::location_state().call_site, 7);
  // The point records are all read, so the next screen operation starts clean.
  EXPECT_FALSE(screen().first_point.has_value());
  EXPECT_FALSE(screen().second_point.has_value());
}

}  // namespace
}  // namespace velmyr::explorer
