/*
 * Checks the screen record around mode 13: the default palette, the comparison of two pictures,
 * the mode select, changes to palette entries and byte stores through a memory window. The palette
 * and comparison tests work on plain values. The others drive the fixture's machine, enter the
 * graphics mode where they need it, and read memory or palette back.
 */
#include "screen/indexed_screen.h"

#include <gtest/gtest.h>

#include "support/screen_test.h"

namespace velmyr::screen {
namespace {

using velmyr::testing::error_of;

using velmyr::testing::ScreenTest;

struct PaletteCase {
  int index;
  PaletteColour colour;
};

TEST(DefaultPalette, NamedEntries) {
  // Samples the parts of the table: fixed colours from 0, black to white from 16 to 31, nine hue
  // groups of 24 from 32, and black from 248. Entry 104 is 32 + 3 * 24, the first of the fourth
  // group.
  const PaletteCase cases[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},    {6, {42, 21, 0}},  {7, {42, 42, 42}},
      {8, {21, 21, 21}},   {15, {63, 63, 63}}, {16, {0, 0, 0}},   {17, {5, 5, 5}},
      {31, {63, 63, 63}},  {32, {0, 0, 63}},   {36, {63, 0, 63}}, {40, {63, 0, 0}},
      {44, {63, 63, 0}},   {48, {0, 63, 0}},   {52, {0, 63, 63}}, {55, {0, 16, 63}},
      {56, {31, 31, 63}},  {104, {0, 0, 28}},  {224, {11, 11, 16}}, {247, {11, 12, 16}},
      {248, {0, 0, 0}},    {255, {0, 0, 0}},
  };
  for (const PaletteCase& c : cases) {
    EXPECT_EQ(default_palette()[static_cast<std::size_t>(c.index)], c.colour) << "entry " << c.index;
  }
}

// Every hue group runs once around the circle: each step changes exactly one primary by one level.
TEST(DefaultPalette, HueGroupsStepOneLevelAtATime) {
  // One row per group, with the five levels its primaries take. The circle has six legs on which
  // one primary moves four steps, which makes 24 entries.
  const std::uint8_t levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                     {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                     {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int g = 0; g < 9; ++g) {
    // Turns a level into its rank from 0 to 4, so that unequal gaps such as 16 and 15 both count
    // as one step; -1 marks a level foreign to the group.
    auto level_of = [&](std::uint8_t v) {
      for (int i = 0; i < 5; ++i)
        if (levels[g][i] == v) return i;
      return -1;
    };
    for (int pos = 0; pos < 24; ++pos) {
      const PaletteColour a = default_palette()[static_cast<std::size_t>(32 + 24 * g + pos)];
      // The remainder closes the circle: position 23 is compared with position 0 of the same
      // group.
      const PaletteColour b = default_palette()[static_cast<std::size_t>(32 + 24 * g + (pos + 1) % 24)];
      const int d = std::abs(level_of(a.red) - level_of(b.red)) +
                    std::abs(level_of(a.green) - level_of(b.green)) +
                    std::abs(level_of(a.blue) - level_of(b.blue));
      ASSERT_NE(level_of(a.red), -1);
      EXPECT_EQ(d, 1) << "group " << g << " position " << pos;
    }
  }
}

// Any single byte of memory or level of the palette tells two pictures apart, wherever it lies in
// the comparison's words; the rest of the screen record (mode, text and graphics state) does not.
TEST(SamePicture, AnyPixelOrPaletteLevelDiffers) {
  ScreenState base;
  for (std::size_t i = 0; i < base.memory.size(); ++i) base.memory[i] = static_cast<std::uint8_t>(i * 7 + 3);
  base.palette = default_palette();
  struct Change {
    const char* name;
    void (*apply)(ScreenState&);
    bool same;
  };
  // Byte 7 closes the first group of eight and 32,003 is the fourth byte of its group, so a
  // comparison by words is tried at different places within a word.
  const Change changes[] = {
      {"nothing", [](ScreenState&) {}, true},
      {"mode, cursor and points",
       [](ScreenState& s) {
         s.mode = kGraphicsMode;
         s.cursor_row = 9;
         s.first_point = Point{1, 2};
       },
       true},
      {"first byte", [](ScreenState& s) { s.memory[0] ^= 1; }, false},
      {"last byte of a word", [](ScreenState& s) { s.memory[7] ^= 0x80; }, false},
      {"middle byte", [](ScreenState& s) { s.memory[32'003] ^= 0x10; }, false},
      {"last byte", [](ScreenState& s) { s.memory[kScreenBytes - 1] ^= 1; }, false},
      {"first palette entry's red", [](ScreenState& s) { s.palette[0].red ^= 1; }, false},
      {"last palette entry's blue", [](ScreenState& s) { s.palette[255].blue ^= 32; }, false},
  };
  for (const Change& c : changes) {
    ScreenState changed = base;
    c.apply(changed);
    EXPECT_EQ(same_picture(base, changed), c.same) << c.name;
    EXPECT_EQ(same_picture(changed, base), c.same) << c.name;
  }
}

class IndexedScreenTest : public ScreenTest {};

TEST_F(IndexedScreenTest, ModeThirteenClearsAndLoadsDefaults) {
  screen().memory.fill(9);
  enter_graphics_mode();
  const ScreenState& s = screen();
  EXPECT_EQ(s.mode, 13);
  for (std::uint8_t b : s.memory) ASSERT_EQ(b, 0);
  EXPECT_EQ(s.palette, default_palette());
  EXPECT_EQ(s.cursor_row, 1);
  EXPECT_EQ(s.cursor_column, 1);
  EXPECT_EQ(s.text_colour, 15);
  EXPECT_EQ(s.last_point, (Point{160, 100}));
  EXPECT_TRUE(machine().lifecycle.screen_used);
}

TEST_F(IndexedScreenTest, SecondModeSelectKeepsPixelsAndPalette) {
  enter_graphics_mode();
  screen().memory[1234] = 77;
  set_palette_entry(machine(), 3, 0x3F3F3F);
  // Mode 13 is already set here, so this select must not clear or reload as the first one does.
  set_screen_mode(machine(), 13);
  EXPECT_EQ(screen().memory[1234], 77);
  EXPECT_EQ(screen().palette[3], (PaletteColour{63, 63, 63}));
}

TEST_F(IndexedScreenTest, UnknownModesFail) {
  for (int mode : {-1, 0, 3, 12, 14, 255, 256}) {
    EXPECT_EQ(error_of([&] { set_screen_mode(machine(), mode); }), 5) << "mode " << mode;
  }
}

TEST_F(IndexedScreenTest, NoDisplayFailsAndKeepsTheScreen) {
  // Set before the mode select, which must leave mode and pixels alone when there is no display
  // and pass the reason on to the diagnostics.
  front_end.display_available = false;
  front_end.no_display_reason = "no X server";
  screen().memory[5] = 4;
  EXPECT_EQ(error_of([this] { set_screen_mode(machine(), 13); }), 5);
  EXPECT_EQ(screen().mode, kTextMode);
  EXPECT_EQ(screen().memory[5], 4);
  EXPECT_NE(front_end.diagnostics.find("no X server"), std::string::npos);
}

TEST_F(IndexedScreenTest, SetPaletteEntry) {
  enter_graphics_mode();
  struct Case {
    std::int16_t index;
    std::int32_t colour;
    int entry;
    PaletteColour expect;
  };
  // The colour holds red in the low byte, green in the next and blue in the third, so 0x000102
  // gives red 2, green 1, blue 0. The entry is the low byte of the index: 256 selects 0, -1
  // selects 255 and 0x7F05 selects 5.
  const Case cases[] = {
      {1, 4128768, 1, {0, 0, 63}},   {16, 0, 16, {0, 0, 0}},          {3, 4144959, 3, {63, 63, 63}},
      {256, 0x000102, 0, {2, 1, 0}}, {-1, 0x3F0000, 255, {0, 0, 63}}, {0x7F05, 0x00002A, 5, {42, 0, 0}},
  };
  for (const Case& c : cases) {
    set_palette_entry(machine(), c.index, c.colour);
    EXPECT_EQ(screen().palette[static_cast<std::size_t>(c.entry)], c.expect) << c.index;
  }
  const auto before = screen().palette;
  // A colour of -1 leaves the entry as it is and is not an error.
  set_palette_entry(machine(), 3, -1);
  EXPECT_EQ(screen().palette, before);
}

TEST_F(IndexedScreenTest, SetPaletteEntryRejectsBadColours) {
  enter_graphics_mode();
  // These have bits outside the three six-bit levels: 0x40 would make red 64, and 0x4000 and
  // 0x400000 do the same to green and blue. -2 shows that being negative is not enough to mean no
  // change.
  for (std::int32_t colour :
       {64, -2, 0x40, 0x4000, 0x400000, 0x1000000, static_cast<std::int32_t>(0x80000000)}) {
    const auto before = screen().palette;
    EXPECT_EQ(error_of([&] { set_palette_entry(machine(), 3, colour); }), 5) << colour;
    EXPECT_EQ(screen().palette, before);
  }
}

TEST_F(IndexedScreenTest, PixelWindows) {
  enter_graphics_mode();
  struct Case {
    std::uint16_t segment;
    std::uint16_t offset;
    int x, y;
  };
  // A pixel's place is segment * 16 + offset - 0xA0000. Segment 0xA7D0 starts 0x7D0 * 16 = 32,000
  // bytes in, at row 100, and offset 31,999 from there is byte 63,999, the last pixel.
  const Case cases[] = {{0xA7D0, 0, 0, 100},
                        {0xA7D0, 31999, 319, 199},
                        {0xA000, 32000, 0, 100},
                        {0xA000, 0, 0, 0},
                        {0xA000, 319, 319, 0}};
  // Two cases reach pixel (0, 100), so the value changes with each store; a repeated one could
  // hide a store that did nothing.
  std::uint8_t value = 1;
  for (const Case& c : cases) {
    select_pixel_window(screen(), c.segment);
    write_window_byte(screen(), c.offset, value);
    EXPECT_EQ(pixel(c.x, c.y), value) << c.segment << ":" << c.offset;
    ++value;
  }
}

TEST_F(IndexedScreenTest, StoresOutsideScreenMemoryChangeNothing) {
  enter_graphics_mode();
  const auto before = screen();
  // 0xA7D0 with 32,000 is byte 64,000, one past the end, and 0x9FFF with 15 is address 0x9FFFF,
  // one before the start.
  for (auto [segment, offset] : {std::pair<std::uint16_t, std::uint16_t>{0xA7D0, 32000},
                                 {0xA7D0, 65535},
                                 {0x9FFF, 15},
                                 {0x0000, 0},
                                 {0xFFFF, 65535}}) {
    select_pixel_window(screen(), segment);
    write_window_byte(screen(), offset, 200);
  }
  EXPECT_EQ(screen().memory, before.memory);
}

}  // namespace
}  // namespace velmyr::screen
