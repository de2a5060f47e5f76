/*
 * Checks text printed on a grid of 40 columns and 25 rows, drawn in cells of 8 by 8 pixels on a
 * 320 by 200 screen. The tests place the cursor, print items with one of three endings, and read
 * back the cursor and the cells. Rows 1 to 24 scroll as a window while row 25 stays put, and a
 * cursor at column 41 marks a filled row whose break is still pending. RedirectedTextTest sends
 * the same calls to the standard output, which counts its columns separately. GridModel repeats
 * the rules on plain characters and is run beside the screen over random steps.
 */
#include "screen/text_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "screen/font8x8.h"
#include "screen/indexed_screen.h"
#include "screen/run_start_end.h"
#include "screen/text_cells_test_support.h"
#include "support/screen_test.h"

namespace velmyr::screen {
namespace {

using velmyr::testing::error_of;

using velmyr::testing::cell_char;
using velmyr::testing::cell_text;

// n characters that all differ from their neighbours and none of which is blank.
std::string sample_text(int n) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  // The alphabet has 62 characters, so character 62 is A again after a 9. Neighbours still differ
  // there, and text that lands one cell off is noticed.
  for (int i = 0; i < n; ++i) s += kAlphabet[static_cast<std::size_t>(i) % kAlphabet.size()];
  return s;
}

class TextCellsTest : public velmyr::testing::ScreenTest {
 protected:
  void SetUp() override {
    // This override replaces the base version, so the base set-up has to be called explicitly
    // before graphics mode is entered.
    ScreenTest::SetUp();
    enter_graphics_mode();
  }

  // Fills the screen with a pattern that has no pixel at colour 0, so that every cell a test expects
  // to read blank has really been cleared.
  std::pair<int, int> cursor() { return {screen().cursor_row, screen().cursor_column}; }

  void fill_with_pattern() {
    auto& m = screen().memory;
    // The sum runs from 1 + 0 + 0 to 1 + 6 + 2, so each pixel lies between 1 and 9. The last term
    // changes from one pixel row to the next.
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(1 + i % 7 + (i / 320) % 3);
  }

  // Counts the cells that do not read as a space. It is only useful on a screen cleared to colour
  // 0, because cells of the fill pattern do not read as blank.
  int drawn_cells() {
    int n = 0;
    for (int r = 1; r <= kTextRows; ++r)
      for (int c = 1; c <= 40; ++c) n += cell_char(screen(), r, c) != ' ';
    return n;
  }
};

TEST_F(TextCellsTest, CharacterFillsItsCellInTextColourOnColourZero) {
  fill_with_pattern();
  const auto before = screen().memory;
  print_item(machine(), "A", ItemEnding::new_line);
  EXPECT_EQ(cursor(), std::make_pair(2, 1));
  const auto& g = glyph('A');
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Bit 80h of a glyph row is its leftmost pixel: x = 0 tests 80h and x = 7 tests 01h. Clear
      // bits must give 0 and not the old pattern, so a character replaces its whole cell, while
      // pixels outside the cell keep their value.
      const std::uint8_t expected =
          (x < 8 && y < 8) ? ((g[static_cast<std::size_t>(y)] & (0x80u >> x)) ? 15 : 0) : before[y * 320 + x];
      ASSERT_EQ(pixel(x, y), expected) << "pixel " << x << ", " << y;
    }
  }
}

TEST_F(TextCellsTest, CharactersTakeTheCurrentTextColour) {
  // Colour 0 draws a glyph that cannot be told from its cell, and the values from 128 up show that
  // the whole byte is used.
  for (const int colour : {0, 1, 128, 200, 255}) {
    set_text_colour(machine(), colour);
    // Row 3, column 7 covers pixel rows 16 to 23 and pixel columns 48 to 55, since (3 - 1) * 8 =
    // 16 and (7 - 1) * 8 = 48; the loops below read just that cell.
    place_cursor(machine(), 3, 7);
    print_item(machine(), "M", ItemEnding::joined);
    std::set<int> seen;
    for (int y = 16; y < 24; ++y)
      for (int x = 48; x < 56; ++x) seen.insert(pixel(x, y));
    EXPECT_EQ(seen, (colour == 0 ? std::set<int>{0} : std::set<int>{0, colour})) << "colour " << colour;
  }
}

struct PlacementCase {
  const char* what;
  int row, column;  // cursor before the item
  int length;
  ItemEnding ending;
  int first_row, first_column;  // where the item's first character lands
  // Column 41 means that the row is full and the next character will start a new one.
  int end_row, end_column;      // cursor afterwards
};

// The fit rule and wrapping: an item that would run past column 40 starts on the next row unless the
// cursor is already at column 1; a filled row leaves the cursor at column 41.
TEST_F(TextCellsTest, ItemsLandByTheFitRuleAndWrapAtColumn41) {
  // At column 27 there is room for 40 - 26 = 14 characters, so 14 stay and 15 move to row 6 and
  // end at column 16. The 255 characters from row 2, column 5 move to row 3, fill six rows with
  // 240 and put the last 15 on row 9, which leaves the cursor at column 16.
  const PlacementCase cases[] = {
      {"14 characters fill columns 27..40", 5, 27, 14, ItemEnding::joined, 5, 27, 5, 41},
      {"15 characters at column 27 start on the next row", 5, 27, 15, ItemEnding::joined, 6, 1, 6, 16},
      {"22 characters at column 27", 5, 27, 22, ItemEnding::joined, 6, 1, 6, 23},
      {"41 characters wrap their last one", 3, 1, 41, ItemEnding::joined, 3, 1, 4, 2},
      {"40 characters then a new line advance once", 3, 1, 40, ItemEnding::new_line, 3, 1, 4, 1},
      {"40 characters joined leave column 41", 3, 1, 40, ItemEnding::joined, 3, 1, 3, 41},
      {"one character in the last column", 1, 40, 1, ItemEnding::joined, 1, 40, 1, 41},
      {"a long item at column 1 is written where it is", 1, 1, 60, ItemEnding::joined, 1, 1, 2, 21},
      {"a long item elsewhere starts on the next row", 2, 5, 45, ItemEnding::new_line, 3, 1, 5, 1},
      {"255 characters", 2, 5, 255, ItemEnding::joined, 3, 1, 9, 16},
      {"300 characters from column 1", 1, 1, 300, ItemEnding::joined, 1, 1, 8, 21},
      {"not fitting on row 24 scrolls first", 24, 30, 12, ItemEnding::joined, 24, 1, 24, 13},
      {"not fitting on row 25 moves to row 24", 25, 35, 10, ItemEnding::joined, 24, 1, 24, 11},
      {"new line on row 14", 14, 27, 4, ItemEnding::new_line, 14, 27, 15, 1},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case drew, so that the count at the end covers this item alone.
    screen().memory.fill(0);
    place_cursor(machine(), c.row, c.column);
    const std::string text = sample_text(c.length);
    print_item(machine(), text, c.ending);
    EXPECT_EQ(cursor(), std::make_pair(c.end_row, c.end_column));
    int row = c.first_row, column = c.first_column;
    for (const char ch : text) {
      // Breaks the row only when another character follows, as the screen does. This walk holds as
      // long as no case scrolls after its first character, because a later scroll would move the
      // cells already written.
      if (column == 41) row += 1, column = 1;
      ASSERT_EQ(cell_char(screen(), row, column), ch) << "cell " << row << ", " << column;
      ++column;
    }
    // Together with the walk above, this shows that nothing was drawn outside the expected cells.
    EXPECT_EQ(drawn_cells(), c.length);
  }
}

TEST_F(TextCellsTest, EmptyItemWritesNothingButItsEnding) {
  place_cursor(machine(), 5, 30);
  // Eleven characters from column 30 fill the row exactly, which leaves the break pending. An
  // empty joined item must not carry it out, and an empty item with a new line must advance one
  // row, not two.
  print_item(machine(), sample_text(11), ItemEnding::joined);
  ASSERT_EQ(cursor(), std::make_pair(5, 41));
  print_item(machine(), "", ItemEnding::joined);
  EXPECT_EQ(cursor(), std::make_pair(5, 41));
  print_item(machine(), "", ItemEnding::new_line);
  EXPECT_EQ(cursor(), std::make_pair(6, 1));
  EXPECT_EQ(drawn_cells(), 11);
}

struct NumberCase {
  const char* what;
  std::function<void()> print;
  // Where the printed text is expected to begin, not where the cursor starts; that is row 5,
  // column 27 for each case.
  int row, column;
  std::string text;
  int end_row, end_column;
};

// A number is written as its number text and one space; the panel's zoom row shows where such an
// item goes when it does not fit.
TEST_F(TextCellsTest, NumbersPrintWithTheirTrailingSpace) {
  auto zoom = [this](double z) {
    // The inner function runs after zoom has returned, so it needs its own copy of z.
    return [this, z] {
      print_item(machine(), z, ItemEnding::joined);
      print_item(machine(), "%", ItemEnding::new_line);
    };
  };
  // The number text has a leading space or a minus sign and a trailing space. For 100 / 8192 that
  // makes 14 characters, which fill columns 27 to 40 and push the percent sign to row 6. For 100 *
  // 2^34 it makes 15, so the number itself moves to row 6.
  const NumberCase cases[] = {
      {"zoom 100", zoom(100.0), 5, 27, " 100 %", 6, 1},
      {"zoom 100 / 2^13 fills the row", zoom(100.0 / 8192), 5, 27, " .01220703125 ", 7, 1},
      {"zoom 100 * 2^34 moves to row 6", zoom(100.0 * 17179869184.0), 6, 1, " 1717986918400 %", 7, 1},
      {"zoom 100 * 2^47 in exponent form", zoom(100.0 * 140737488355328.0), 6, 1, " 1.40737488355328D+16 %",
       7, 1},
      {"16-bit integer", [this] { print_item(machine(), std::int16_t{15}, ItemEnding::joined); }, 5, 27,
       " 15 ", 5, 31},
      {"negative 16-bit integer", [this] { print_item(machine(), std::int16_t{-32768}, ItemEnding::joined); },
       5, 27, "-32768 ", 5, 34},
      {"32-bit integer", [this] { print_item(machine(), std::int32_t{123456789}, ItemEnding::joined); }, 5,
       27, " 123456789 ", 5, 38},
      {"single", [this] { print_item(machine(), 0.02f, ItemEnding::joined); }, 5, 27, " .02 ", 5, 32},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    screen().memory.fill(0);
    place_cursor(machine(), 5, 27);
    c.print();
    EXPECT_EQ(cell_text(screen(), c.row, c.column, c.column + static_cast<int>(c.text.size()) - 1), c.text);
    EXPECT_EQ(cursor(), std::make_pair(c.end_row, c.end_column));
  }
  // The "%" after a number that filled the row exactly goes to row 6, column 1.
  screen().memory.fill(0);
  // The table compares only the row where the text begins, so this case is run again to find its
  // percent sign.
  place_cursor(machine(), 5, 27);
  zoom(100.0 / 8192)();
  EXPECT_EQ(cell_text(screen(), 6, 1, 2), "% ");
}

TEST_F(TextCellsTest, NewLineOnTheBottomRowsScrollsTheTextWindow) {
  for (const int start_row : {24, 25}) {
    SCOPED_TRACE(start_row);
    fill_with_pattern();
    screen().background_colour = 9;
    place_cursor(machine(), start_row, 3);
    print_item(machine(), "Z", ItemEnding::joined);
    // Copied after the Z is drawn, so that the Z is part of what has to move up, or stay, with its
    // row.
    const auto before = screen().memory;
    print_item(machine(), "", ItemEnding::new_line);
    EXPECT_EQ(cursor(), std::make_pair(24, 1));
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Rows 1 to 24 cover pixel rows 0 to 191. Up to 183 each pixel comes from eight rows
        // further down, so 183 shows what 191 held; 184 to 191 are the freed row in the background
        // colour, and from 192 on row 25 is unchanged.
        const int expected = y < 184 ? before[(y + 8) * 320 + x] : y < 192 ? 9 : before[y * 320 + x];
        ASSERT_EQ(pixel(x, y), expected) << "pixel " << x << ", " << y;
      }
    }
    if (start_row == 24) {
      EXPECT_EQ(cell_char(screen(), 23, 3), 'Z');  // moved up with the window
    }
    if (start_row == 25) {
      EXPECT_EQ(cell_char(screen(), 25, 3), 'Z');  // row 25 never scrolls
    }
  }
}

TEST_F(TextCellsTest, NewLineAboveTheBottomDoesNotScroll) {
  fill_with_pattern();
  // Row 23 is the last row from which a new line can advance without scrolling.
  place_cursor(machine(), 23, 10);
  const auto before = screen().memory;
  print_item(machine(), "", ItemEnding::new_line);
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
  EXPECT_EQ(screen().memory, before);
}

TEST_F(TextCellsTest, RowFilledOnTheBottomRowScrollsForItsNextCharacter) {
  place_cursor(machine(), 24, 1);
  // The item is longer than a row but starts at column 1, so it is not moved first. Its first 40
  // characters fill row 24, and the 41st forces the scroll that carries them up to row 23.
  print_item(machine(), sample_text(41), ItemEnding::joined);
  EXPECT_EQ(cell_text(screen(), 23), sample_text(40));
  EXPECT_EQ(cell_char(screen(), 24, 1), sample_text(41)[40]);
  EXPECT_EQ(cursor(), std::make_pair(24, 2));
}

// The members follow the order of the arguments of place_cursor, and an empty one stands for an
// argument left out.
struct CursorCall {
  std::optional<int> row{}, column{}, visibility{}, start{}, stop{};
};

TEST_F(TextCellsTest, PlaceCursorRejectsEveryValueOutOfRangeAndChangesNothing) {
  // The limits are 1 to 25 for the row, 1 to 40 for the column, 0 or 1 for visibility and 0 to 31
  // for start and stop. Values such as 256 must be refused, not cut down to a byte. Several cases
  // pair a valid position with a bad later argument, so the cursor may move only after all
  // arguments have been checked.
  const CursorCall failing[] = {
      {0, 27},           {26, 1},        {255, 1},    {256, 1},         {-1, 1},           {1, 0},
      {1, 41},           {1, 255},       {1, 256},    {1, -1},          {0, {}},           {{}, 0},
      {{}, 41},          {1, 1, 2},      {1, 1, -1},  {1, 1, 256},      {1, 1, {}, 32},    {1, 1, {}, {}, 32},
      {1, 1, 0, 0, 256}, {1, 1, 1, 255}, {{}, {}, 2}, {{}, {}, {}, 32}, {26, 41, 0, 0, 0},
  };
  for (const CursorCall& c : failing) {
    fill_with_pattern();
    place_cursor(machine(), 7, 9);
    const auto before = screen().memory;
    // Error 5 is the one reported as an illegal function call. In the failure message, -99 marks
    // an argument that was left out.
    EXPECT_EQ(error_of([&] { place_cursor(machine(), c.row, c.column, c.visibility, c.start, c.stop); }), 5)
        << c.row.value_or(-99) << ", " << c.column.value_or(-99);
    EXPECT_EQ(cursor(), std::make_pair(7, 9));
    EXPECT_EQ(screen().memory, before);
  }
}

TEST_F(TextCellsTest, PlaceCursorAcceptsTheGridAndKeepsWhatIsOmitted) {
  struct Accepted {
    CursorCall call;
    int row, column;
  };
  const Accepted cases[] = {
      {{25, 40}, 25, 40},  {{1, 1}, 1, 1}, {{24, 40}, 24, 40},      {{{}, 10}, 7, 10},
      {{12, {}}, 12, 9},   {{}, 7, 9},     {{3, 4, 0, 0, 0}, 3, 4}, {{3, 4, 1, 31, 31}, 3, 4},
      {{{}, {}, 1}, 7, 9},
  };
  for (const Accepted& a : cases) {
    // Returns to row 7, column 9 before each case, so that an omitted row or column shows as 7 or
    // 9 afterwards.
    place_cursor(machine(), 7, 9);
    place_cursor(machine(), a.call.row, a.call.column, a.call.visibility, a.call.start, a.call.stop);
    EXPECT_EQ(cursor(), std::make_pair(a.row, a.column));
  }
  // Placing the cursor draws nothing in the cells, even with visibility 1.
  EXPECT_EQ(drawn_cells(), 0);
}

TEST_F(TextCellsTest, SetTextColourTakesOneByteAndNoBackground) {
  set_text_colour(machine(), 0);
  EXPECT_EQ(screen().text_colour, 0);
  set_text_colour(machine(), 255);
  EXPECT_EQ(screen().text_colour, 255);
  // With both arguments left out the call is accepted and the colour stays at 255.
  set_text_colour(machine(), {});
  EXPECT_EQ(screen().text_colour, 255);
  struct ColourCall {
    std::optional<int> colour, background;
  };
  // A background is refused whatever its value, 0 included. The pair 15 and 0 has a valid colour,
  // so the check on text_colour also shows that nothing is stored before the call fails.
  const ColourCall failing[] = {{256, {}}, {-1, {}}, {1000, {}}, {15, 0}, {{}, 1}, {15, 256}, {256, 0}};
  for (const ColourCall& c : failing) {
    EXPECT_EQ(error_of([&] { set_text_colour(machine(), c.colour, c.background); }), 5)
        << c.colour.value_or(-99);
    EXPECT_EQ(screen().text_colour, 255);
    EXPECT_EQ(screen().background_colour, 0);
  }
  EXPECT_EQ(screen().palette, default_palette());
}

struct ControlCase {
  const char* what;
  int row, column;
  std::string text;
  int end_row, end_column;
  std::string row_text;  // the start row's columns 1..12 afterwards
};

TEST_F(TextCellsTest, ControlCodesMoveTheCursorInsteadOfDrawing) {
  // Tab stops are eight columns apart, at 1, 9, 17 and so on. In the case between stops, a lands
  // in column 3, the tab runs from 4 to 9, b is drawn there and the cursor ends at 10. From column
  // 35 the next stop would be 41, which leaves the row filled with its break pending.
  const ControlCase cases[] = {
      {"bell", 5, 5, "\a", 5, 5, "            "},
      {"tab from column 1", 5, 1, "\t", 5, 9, "            "},
      {"tab from a tab stop", 5, 9, "\t", 5, 17, "            "},
      {"tab between stops", 5, 3, "a\tb", 5, 10, "  a     b   "},
      {"tab near the end of the row", 5, 35, "\t", 5, 41, "            "},
      {"line feed", 5, 5, "ab\ncd", 6, 3, "    ab      "},
      {"carriage return", 5, 5, "\r", 6, 1, "            "},
      {"home", 9, 9, "\x0b", 1, 1, "            "},
      {"right", 5, 5, "\x1c", 5, 6, "            "},
      {"left", 5, 5, "\x1d", 5, 4, "            "},
      {"left at column 1", 5, 1, "\x1d", 5, 1, "            "},
      {"up", 5, 5, "\x1e", 4, 5, "            "},
      {"up at row 1", 1, 5, "\x1e", 1, 5, "            "},
      {"down", 5, 5, "\x1f", 6, 5, "            "},
      {"down at the bottom of the window", 24, 5, "\x1f", 24, 5, "            "},
      {"other codes are glyphs", 5, 1, "\x01\x1b\x08", 5, 4, "\x01\x1b\x08         "},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.what);
    screen().memory.fill(0);
    place_cursor(machine(), c.row, c.column);
    print_item(machine(), c.text, ItemEnding::joined);
    EXPECT_EQ(cursor(), std::make_pair(c.end_row, c.end_column));
    // Compares the start row only; text after a line feed, such as cd, is covered by the cursor
    // position alone.
    EXPECT_EQ(cell_text(screen(), c.row, 1, 12), c.row_text);
  }
}

TEST_F(TextCellsTest, TabClearsTheCellsItPasses) {
  fill_with_pattern();
  place_cursor(machine(), 5, 2);
  // Going from column 2 to the stop at 9 clears columns 2 to 8. The cells on either side must
  // still hold the pattern, so the clearing neither starts early nor runs over.
  print_item(machine(), "\t", ItemEnding::joined);
  EXPECT_EQ(cell_text(screen(), 5, 2, 8), "       ");
  EXPECT_NE(cell_char(screen(), 5, 1), ' ');
  EXPECT_NE(cell_char(screen(), 5, 9), ' ');
}

TEST_F(TextCellsTest, FormFeedClearsTheTextWindowToTheBackground) {
  fill_with_pattern();
  screen().background_colour = 4;
  const auto before = screen().memory;
  // The code is printed on row 25, which does not belong to the window: the cursor goes home from
  // there, yet the row keeps its pixels.
  place_cursor(machine(), 25, 9);
  print_item(machine(), "\x0c", ItemEnding::joined);
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), y < 192 ? 4 : before[y * 320 + x]) << x << ", " << y;
}

struct ZoneCase {
  int column;
  int length;
  int end_row, end_column;
};

// Zones start at columns 1, 15 and 29; the spaces up to the next one are written only when a whole
// zone would fit after them.
TEST_F(TextCellsTest, NextZoneWritesSpacesOrEndsTheLine) {
  // A zone is 14 columns wide. From column 1, two characters leave the cursor at 3; 12 spaces and
  // a whole zone need 26 of the 38 columns left, so it moves to 15. From column 15 the same rule
  // needs 14 + 14 = 28 columns of 26, so the line ends instead.
  const ZoneCase cases[] = {
      {1, 2, 5, 15}, {1, 0, 5, 15}, {1, 13, 5, 15}, {1, 14, 6, 1},  {15, 0, 6, 1},
      {15, 2, 6, 1}, {3, 9, 5, 15}, {1, 40, 6, 1},  {27, 14, 6, 1},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "column " << c.column << " length " << c.length);
    fill_with_pattern();
    place_cursor(machine(), 5, c.column);
    print_item(machine(), sample_text(c.length), ItemEnding::next_zone);
    EXPECT_EQ(cursor(), std::make_pair(c.end_row, c.end_column));
    // When the cursor stays on the row, the passed cells must have been cleared, and the cell
    // under the cursor must still show the pattern.
    if (c.end_row == 5) {
      const int first_space = c.column + c.length;
      EXPECT_EQ(cell_text(screen(), 5, first_space, c.end_column - 1),
                std::string(static_cast<std::size_t>(c.end_column - first_space), ' '));
      EXPECT_NE(cell_char(screen(), 5, c.end_column), ' ');
    }
  }
}

// Does not use TextCellsTest, whose set-up enters graphics mode, because each call has to start
// from a screen not yet used.
TEST(TextCellsScreenUse, EveryTextServiceMarksTheScreenUsed) {
  velmyr::testing::HeadlessFrontEnd front_end;
  const std::function<void(ScreenMachine&)> calls[] = {
      [](ScreenMachine& m) { place_cursor(m, 1, 1); }, [](ScreenMachine& m) { set_text_colour(m, 3); },
      [](ScreenMachine& m) { print_item(m, "x", ItemEnding::joined); },
      [](ScreenMachine& m) { print_item(m, 1.0, ItemEnding::joined); }};
  for (const auto& call : calls) {
    // A new machine for each call keeps the mark left by one service from hiding a missing mark in
    // the next.
    velmyr::testing::FreshScreen fresh{front_end};
    ASSERT_FALSE(fresh.machine.lifecycle.screen_used);
    call(fresh.machine);
    EXPECT_TRUE(fresh.machine.lifecycle.screen_used);
  }
}

class RedirectedTextTest : public TextCellsTest {
 protected:
  void SetUp() override {
    TextCellsTest::SetUp();
    // Set after the base set-up, so graphics mode is already on; clearing the output leaves only
    // the bytes of the items to compare.
    machine().lifecycle.output_redirected = true;
    front_end.output.clear();
  }
};

TEST_F(RedirectedTextTest, ItemsGoToStandardOutputAndTheScreenStaysUntouched) {
  place_cursor(machine(), 5, 27);
  print_item(machine(), 100.0, ItemEnding::joined);
  print_item(machine(), "%", ItemEnding::new_line);
  print_item(machine(), std::int16_t{15}, ItemEnding::new_line);
  EXPECT_EQ(front_end.output, " 100 %\r\n 15 \r\n");
  // The screen cursor stays where place_cursor put it; only output_column follows redirected
  // items, and each line end takes it back to 1.
  EXPECT_EQ(cursor(), std::make_pair(5, 27));
  EXPECT_EQ(drawn_cells(), 0);
  EXPECT_EQ(screen().output_column, 1);
}

struct OutputCase {
  const char* what;
  std::vector<std::pair<std::string, ItemEnding>> items;
  std::string output;
  int end_column;
};

// The fit rule counts the columns of the output; nothing there is broken at column 40.
TEST_F(RedirectedTextTest, FitRuleCountsOutputColumns) {
  const std::string t40 = sample_text(40), t45 = sample_text(45), t300 = sample_text(300);
  // After 45 characters the column is 46 and no room is left, so x is preceded by a line end and
  // leaves column 2. In the zones case AB is padded by 12 spaces to column 15 and CD ends at 17,
  // where 12 + 14 = 26 columns no longer fit in 24, so a line end follows.
  const OutputCase cases[] = {
      {"a long item is not broken", {{t45, ItemEnding::joined}}, t45, 46},
      {"and the next item starts a line",
       {{t45, ItemEnding::joined}, {"x", ItemEnding::joined}},
       t45 + "\r\nx",
       2},
      {"40 characters then one line end", {{t40, ItemEnding::new_line}}, t40 + "\r\n", 1},
      {"a filled row takes no more", {{t40, ItemEnding::joined}, {"", ItemEnding::joined}}, t40, 41},
      {"items join while they fit",
       {{"abc", ItemEnding::joined}, {sample_text(37), ItemEnding::joined}},
       "abc" + sample_text(37),
       41},
      {"past 255 columns", {{t300, ItemEnding::joined}, {"y", ItemEnding::joined}}, t300 + "\r\ny", 2},
      {"zones",
       {{"AB", ItemEnding::next_zone}, {"CD", ItemEnding::next_zone}},
       "AB" + std::string(12, ' ') + "CD\r\n",
       1},
      {"a zoom that would move on the screen",
       {{" 1717986918400 ", ItemEnding::joined}, {"%", ItemEnding::new_line}},
       " 1717986918400 %\r\n",
       1},
      {"control codes are plain bytes", {{"a\tb\n", ItemEnding::joined}}, "a\tb\n", 5},
      {"an empty line", {{"", ItemEnding::new_line}}, "\r\n", 1},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    front_end.output.clear();
    // The cases share one machine, so the column left by the previous one is reset by hand.
    screen().output_column = 1;
    for (const auto& [text, ending] : c.items) print_item(machine(), text, ending);
    EXPECT_EQ(front_end.output, c.output);
    EXPECT_EQ(screen().output_column, c.end_column);
  }
  EXPECT_EQ(drawn_cells(), 0);
}

TEST_F(RedirectedTextTest, CursorAndColourStillChangeTheScreenState) {
  // Redirection concerns items only: the cursor and the colour still change, and neither call
  // writes a byte.
  place_cursor(machine(), 3, 4);
  set_text_colour(machine(), 77);
  EXPECT_EQ(cursor(), std::make_pair(3, 4));
  EXPECT_EQ(screen().text_colour, 77);
  EXPECT_EQ(front_end.output, "");
}

// A plain model of the grid, the cursor and the fit rule, run against the screen over random
// sequences of cursor moves and items.
class GridModel {
 public:
  GridModel() {
    for (auto& row : cells_) row.fill(' ');
  }
  void place(int row, int column) { row_ = row, column_ = column; }
  void print(const std::string& text, ItemEnding ending) {
    // At column 27 this gives 14, and at column 41 it gives 0, so that only an empty item fits
    // there.
    const int room = 40 - (column_ - 1);
    const bool fit = text.empty() || static_cast<int>(text.size()) <= room;
    // An item too long for any row would gain nothing by moving from column 1, so it is written in
    // place and wraps.
    if (!fit && column_ != 1) advance();
    for (const char ch : text) put(ch);
    if (ending == ItemEnding::new_line) advance();
    if (ending == ItemEnding::next_zone) {
      // At column 3 this gives 14 - 2 = 12 spaces. At column 41 it gives 2, but no room is left,
      // so the line ends.
      const int spaces = 14 - (column_ - 1) % 14;
      if (spaces + 14 <= 40 - (column_ - 1)) {
        for (int i = 0; i < spaces; ++i) put(' ');
      } else if (column_ != 1) {
        advance();
      }
    }
  }
  char at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  std::pair<int, int> cursor() const { return {row_, column_}; }

 private:
  void put(char ch) {
    // The pending break is carried out here, before the next character, and not when column 40 is
    // filled. This is why a full row followed by a new line advances only once.
    if (column_ == 41) advance();
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = ch;
    ++column_;
  }
  void advance() {
    column_ = 1;
    // Row 25 counts as row 24 from here on, so a new line there scrolls the window and leaves the
    // cursor on row 24.
    if (row_ == 25) row_ = 24;
    if (row_ < 24) {
      ++row_;
      return;
    }
    // Indexes 0 to 22 take the row below them and index 23 is blanked. Index 24, which is row 25,
    // is left alone.
    for (int r = 0; r < 23; ++r)
      cells_[static_cast<std::size_t>(r)] = cells_[static_cast<std::size_t>(r + 1)];
    cells_[23].fill(' ');
  }
  std::array<std::array<char, 40>, 25> cells_{};
  int row_ = 1, column_ = 1;
};

TEST_F(TextCellsTest, RandomSequencesMatchAGridModel) {
  // The fixed seed repeats the same generator output on each run, though the distributions may
  // turn it into different steps with another standard library.
  std::mt19937 rng(20260101);
  // Starts blank with the cursor at row 1, column 1, which must match the screen as SetUp leaves
  // it.
  GridModel model;
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int step = 0; step < 3000; ++step) {
    if (uniform(0, 9) < 3) {
      const int row = uniform(1, 25), column = uniform(1, 40);
      place_cursor(machine(), row, column);
      model.place(row, column);
    } else {
      // About one item in ten may reach 130 characters, more than three rows; the others have at
      // most 16, so that many of them meet the fit rule in mid-row.
      const int length = uniform(0, 9) == 0 ? uniform(0, 130) : uniform(0, 16);
      std::string text;
      // Codes 33 to 126 leave out the space, which could not be told from an empty cell, and the
      // control codes, which the model does not handle.
      for (int i = 0; i < length; ++i) text += static_cast<char>(uniform(33, 126));
      // Relies on the three endings having the values 0 to 2.
      const auto ending = static_cast<ItemEnding>(uniform(0, 2));
      print_item(machine(), text, ending);
      model.print(text, ending);
    }
    ASSERT_EQ(cursor(), model.cursor()) << "step " << step;
    // The cursor is compared at each step, but the 1000 cells only at every 25th and at the last.
    // A wrong cell may therefore stem from a step up to 24 before the one reported.
    if (step % 25 == 0 || step == 2999) {
      for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 40; ++c)
          ASSERT_EQ(cell_char(screen(), r, c), model.at(r, c))
              << "step " << step << " cell " << r << ", " << c;
    }
  }
}

}  // namespace
}  // namespace velmyr::screen
