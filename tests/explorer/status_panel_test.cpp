/*
 * Draws the status panel into a screen and compares its text cells, pixels or redirected output
 * with what the view should give. The panel overwrites without clearing, so results depend on
 * earlier draws, and tests that loop over cases set the fixture up again unless they mean to draw
 * over old text. Most cases start from kStartPanel and replace only the rows that a change of view
 * affects. Coordinate shortening is checked on its own, without a screen.
 */
#include "explorer/status_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "explorer/view_state.h"
#include "screen/indexed_screen.h"
#include "screen/run_start_end.h"
#include "screen/text_cells_test_support.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::cell_text;

// The panel's 14 columns of rows 1..14 as drawn from the start view.
const std::vector<std::string> kStartPanel = {
    "   Velmyr!    ", "  2026 Velmyr ", "              ", " Zoom Level:  ", " 100 %        ",
    "              ", " X Position:  ", " 0            ", "              ", " Y Position:  ",
    " 0            ", "              ", " Iterations:  ", " Max : 15     ",
};

// Screen row r lands at index r - 1, the same layout as kStartPanel, so the two can be compared
// whole.
std::vector<std::string> panel_rows(const screen::ScreenState& screen) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 14; ++r) rows.push_back(cell_text(screen, r, 27, 40));
  return rows;
}

class StatusPanelTest : public velmyr::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    enter_graphics_mode();
  }
};

using Pass = std::function<void(ViewState&)>;

struct PanelCase {
  const char* what;
  std::vector<Pass> passes;            // each pass changes the view, then the panel is drawn
  std::map<int, std::string> changed;  // rows that differ from the start panel
};

void pan(ViewState& v, int columns) { v.centre_re += columns * v.step; }
// Step and zoom move in opposite directions by the same factor, so their product stays the same;
// the panel prints zoom only, and pan moves by step.
void zoom_in(ViewState& v) { v.step /= 2, v.zoom *= 2; }
void zoom_out(ViewState& v) { v.step *= 2, v.zoom /= 2; }

// The command loop draws the panel on every pass without clearing it, so what a row shows depends on
// the passes before: a shorter text leaves the tail of a longer one.
TEST_F(StatusPanelTest, RowsAfterSequencesOfPasses) {
  const Pass start = [](ViewState&) {};
  const Pass minus = zoom_out, plus = zoom_in;
  // Numbers print with a blank or minus sign in front and a blank behind, and what lies beyond
  // stays. After 254, printing 1 covers the 2 and the 5 but not the 4: " Max : 1 4". " 0" over "
  // 1.999999D-02" gives " 0.999999D-02", " 3.125 %" over " 1.5625 %" leaves a second "%", and "
  // .5" over "-.75" gives " .55".
  const PanelCase cases[] = {
      {"start", {start}, {}},
      {"one 6", {start, [](ViewState& v) { pan(v, 1); }}, {{8, " 1.999999D-02 "}}},
      {"one 4", {start, [](ViewState& v) { pan(v, -1); }}, {{8, "-1.999999D-02 "}}},
      {"6 then 4",
       {start, [](ViewState& v) { pan(v, 1); }, [](ViewState& v) { pan(v, -1); }},
       {{8, " 0.999999D-02 "}}},
      {"six -", {start, minus, minus, minus, minus, minus, minus}, {{5, " 1.5625 %     "}}},
      {"six - and one +", {start, minus, minus, minus, minus, minus, minus, plus}, {{5, " 3.125 %%     "}}},
      {"one +", {start, plus}, {{5, " 200 %        "}}},
      {"two +", {start, plus, plus}, {{5, " 400 %        "}}},
      {"limit 254", {start, [](ViewState& v) { v.limit = 254; }}, {{14, " Max : 254    "}}},
      {"limit 254 then 1",
       {start, [](ViewState& v) { v.limit = 254; }, [](ViewState& v) { v.limit = 1; }},
       {{14, " Max : 1 4    "}}},
      {"centre_im back to a short value",
       {start, [](ViewState& v) { v.centre_im = -0.75; }, [](ViewState& v) { v.centre_im = 0.5; }},
       {{11, " .55          "}}},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Leftover text is what these cases measure, so each must begin on a fresh screen and view,
    // not on the rows of the case before.
    SetUp();
    for (const Pass& p : c.passes) {
      // The panel is drawn after each pass, not once at the end; otherwise no longer text would be
      // there to leave a tail.
      p(view());
      explorer::draw_status_panel(machine(), view());
    }
    std::vector<std::string> expected = kStartPanel;
    for (const auto& [row, text] : c.changed) expected[static_cast<std::size_t>(row - 1)] = text;
    EXPECT_EQ(panel_rows(screen()), expected);
  }
}

struct ZoomRowCase {
  double zoom;
  std::string row5;  // columns 27..40
  std::string row6;  // from column 1
};

// A printed zoom that fills the 14 columns sends its "%" to row 6, column 1; a longer one does not
// start on row 5 at all. Either way the rest of the panel stays in place.
TEST_F(StatusPanelTest, LongZoomsSpillOntoRow6OverThePicture) {
  const double p = 100.0;
  // The number counts with its blanks. 100 * 2^29 has 11 digits, 13 characters with blanks, and
  // "%" takes the 14th column. 2^30 gives 12 digits and fills all 14, so "%" moves on. 2^34 gives
  // 13 digits, 15 characters, so the whole number moves to row 6.
  const ZoomRowCase cases[] = {
      {p * std::ldexp(1.0, 29), " 53687091200 %", ""},
      {p * std::ldexp(1.0, 30), " 107374182400 ", "%"},
      {p * std::ldexp(1.0, 33), " 858993459200 ", "%"},
      {p * std::ldexp(1.0, -13), " .01220703125 ", "%"},
      {p * std::ldexp(1.0, 34), "              ", " 1717986918400 %"},
      {p * std::ldexp(1.0, -14), "              ", " .006103515625 %"},
      {p * std::ldexp(1.0, 47), "              ", " 1.40737488355328D+16 %"},
      {p * std::ldexp(1.0, -19), "              ", " 1.9073486328125D-04 %"},
  };
  for (const ZoomRowCase& c : cases) {
    SCOPED_TRACE(c.zoom);
    SetUp();
    view().zoom = c.zoom;
    explorer::draw_status_panel(machine(), view());
    std::vector<std::string> expected = kStartPanel;
    expected[4] = c.row5;
    EXPECT_EQ(panel_rows(screen()), expected);
    // All 40 columns of row 6 are compared, so the spilled text must begin in column 1 and nothing
    // may follow it. The longest here takes 23 columns and ends short of the panel at column 27.
    EXPECT_EQ(cell_text(screen(), 6, 1, 40), c.row6 + std::string(40 - c.row6.size(), ' '));
  }
}

TEST_F(StatusPanelTest, TextIsInThePaletteEntryOfTheLimit) {
  // The limits shrink by one digit at a time on the same screen, so the blank after each number
  // covers the last digit of the one before. Going from 254 straight to 1 would leave a 4 in the
  // old colour and fail the check.
  for (const std::int16_t limit : {std::int16_t{254}, std::int16_t{15}, std::int16_t{1}}) {
    view().limit = limit;
    explorer::draw_status_panel(machine(), view());
    EXPECT_EQ(screen().text_colour, limit);
    // Cells are 8 pixels square: 14 rows make 112 lines, and column 27 starts at x = 26 * 8 = 208.
    // A pixel of 0 is background and is passed over.
    for (int y = 0; y < 112; ++y) {
      for (int x = 208; x < 320; ++x) {
        if (pixel(x, y) != 0) {
          ASSERT_EQ(pixel(x, y), limit) << "pixel " << x << ", " << y;
        }
      }
    }
  }
}

// Only the panel's own cells change: the picture, the gap column 26 and rows 3, 9 and 12 keep what
// they showed.
TEST_F(StatusPanelTest, WritesOnlyItsRowsInColumns27To40) {
  auto& memory = screen().memory;
  // Neighbouring pixels get different values, so a stray write, a clear or a shift of the picture
  // shows up in the comparison.
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 % 251);
  const auto before = memory;
  view().centre_re = -1.25;
  view().centre_im = 0.0199999995529651641845703125;
  explorer::draw_status_panel(machine(), view());
  // Row 6 is missing here as well, because the start zoom of 100 fits on row 5 and spills nothing.
  const std::set<int> written_rows = {1, 2, 4, 5, 7, 8, 10, 11, 13, 14};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x >= 208 && written_rows.count(y / 8 + 1) != 0) continue;
      ASSERT_EQ(memory[static_cast<std::size_t>(y * 320 + x)], before[static_cast<std::size_t>(y * 320 + x)])
          << "pixel " << x << ", " << y;
    }
  }
}

// Redirected text has no columns to fit: the zoom that would move to row 6 on the screen stays on
// one line, and blank rows are left out. The coordinate is still shortened. The screen receives no
// text, yet its text colour is set to the limit.
TEST_F(StatusPanelTest, RedirectedOutputGetsThePanelAsLines) {
  machine().lifecycle.output_redirected = true;
  front_end.output.clear();
  view().zoom = 100.0 * std::ldexp(1.0, 34);
  view().centre_re = 0.0199999995529651641845703125;
  view().limit = 254;
  explorer::draw_status_panel(machine(), view());
  EXPECT_EQ(front_end.output,
            "   Velmyr!  \r\n  2026 Velmyr\r\n Zoom Level:\r\n 1717986918400 %\r\n X Position:\r\n"
            " 1.999999D-02\r\n Y Position:\r\n 0\r\n Iterations:\r\n Max : 254 \r\n");
  EXPECT_EQ(cell_text(screen(), 5, 1, 40), std::string(40, ' '));
  EXPECT_EQ(screen().text_colour, 254);
}

TEST_F(StatusPanelTest, RunsAsItsOwnCodeUnitAndRestoresTheCaller) {
  numeric::location_state().code_unit = 0x1000;
  numeric::location_state().call_site = 7;
  explorer::draw_status_panel(machine(), view());
  EXPECT_EQ(numeric::location_state().code_unit, 0x1000);
  EXPECT_EQ(numeric::location_state().call_site, 7);
}

struct CoordinateCase {
  double value;
  const char* text;
};

// Up to 13 characters stay whole; longer texts become their first nine and last four. "
// .006103515625" has 14, so " .0061035" and "5625" join and the 1 between them is lost. With an
// exponent the last four are "D-02", but for the largest double they are "+308", and the D goes.
// The result is at most 13 characters, which fits the panel's 14 columns.
TEST(CoordinateText, LongTextsKeepTheirHeadAndTheirLastFourCharacters) {
  const CoordinateCase cases[] = {
      {0.0, " 0"},
      {-0.0, " 0"},
      {1.5, " 1.5"},
      {-0.75, "-.75"},
      {0.0199999995529651641845703125, " 1.999999D-02"},
      {-0.0199999995529651641845703125, "-1.999999D-02"},
      {0.039999999105930328369140625, " 3.999999D-02"},
      {100.0 * 140737488355328.0, " 1.407374D+16"},
      {0.01220703125, " .01220703125"},   // 13 characters: kept whole
      {0.006103515625, " .00610355625"},  // 14: the tenth character goes
      {1.0 / 3.0, " .33333333333"},
      {-std::numeric_limits<double>::max(), "-1.797693+308"},  // the cut does not know three-digit exponents
  };
  for (const CoordinateCase& c : cases) EXPECT_EQ(coordinate_text(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace velmyr::explorer
