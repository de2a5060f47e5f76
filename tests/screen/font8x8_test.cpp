/*
 * Checks the 8x8 bitmap font through glyph(), which gives the rows of a character code as bytes,
 * row 0 at the top and the leftmost pixel in bit 7. The helpers blank() and column_set() turn
 * those bytes into yes-or-no answers that the tests combine. From there the tests move from
 * general rules, such as which codes have pixels and that no two glyphs match, to the exact shapes
 * that letters, box-drawing codes and block codes must keep so that cells fit together on screen.
 * Nothing is shared between tests but constant tables, so their order does not matter.
 */
#include "screen/font8x8.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string_view>

namespace velmyr::screen {
namespace {

bool blank(std::uint8_t code) {
  for (const std::uint8_t r : glyph(code))
    if (r != 0) return false;
  return true;
}

// Column 0 is mask 0x80 and column 7 is mask 0x01. The column must be 0 to 7: from 8 on the mask
// shifts out to 0 and the answer would be false for any glyph.
bool column_set(std::uint8_t code, int column) {
  for (const std::uint8_t r : glyph(code))
    if ((r & (0x80u >> column)) != 0) return true;
  return false;
}

constexpr std::string_view kLettersAndDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kDescenders = "gjpqy";

TEST(Font8x8, SpaceIsBlankAndEveryPrintableCodeHasPixels) {
  EXPECT_TRUE(blank(' '));
  for (int c = 33; c <= 126; ++c) EXPECT_FALSE(blank(static_cast<std::uint8_t>(c))) << "code " << c;
}

TEST(Font8x8, EveryCodeButTheBlanksHasPixels) {
  for (int c = 0; c < 256; ++c) {
    // These three codes are skipped, not asserted blank; of them only the space is tested for
    // blankness, in the test above.
    if (c == 0 || c == 32 || c == 255) continue;
    EXPECT_FALSE(blank(static_cast<std::uint8_t>(c))) << "code " << c;
  }
}

// Text read back off the screen relies on this: one glyph, one code.
TEST(Font8x8, GlyphsArePairwiseDistinct) {
  // insert().second is false when an equal glyph is already in the set, so a failure names the
  // later code of a matching pair.
  std::set<std::array<std::uint8_t, kGlyphRows>> printable;
  for (int c = 33; c <= 126; ++c)
    EXPECT_TRUE(printable.insert(glyph(static_cast<std::uint8_t>(c))).second) << "code " << c;
  // Starting with glyph 0 puts it into the comparison too. Codes 32 and 255 stay out, being the
  // other two codes exempt from having pixels.
  std::set<std::array<std::uint8_t, kGlyphRows>> all{glyph(0)};
  for (int c = 1; c < 255; ++c) {
    if (c == 32) continue;
    EXPECT_TRUE(all.insert(glyph(static_cast<std::uint8_t>(c))).second) << "code " << c;
  }
}

// Letters and digits are at most 7 pixels wide with column 7 blank, so neighbouring characters never
// touch; only g j p q y reach row 7.
TEST(Font8x8, LettersLeaveTheRightColumnAndTheDescenderRowFree) {
  for (const char ch : kLettersAndDigits) {
    const auto code = static_cast<std::uint8_t>(ch);
    EXPECT_FALSE(column_set(code, 7)) << ch;
    EXPECT_TRUE(column_set(code, 0) || column_set(code, 1)) << ch << " does not start at the left";
    const bool descends = glyph(code)[7] != 0;
    EXPECT_EQ(descends, kDescenders.find(ch) != std::string_view::npos) << ch;
    if (ch >= 'A' && ch <= 'Z') {
      EXPECT_NE(glyph(code)[6], 0) << ch << " does not stand on row 6";
      EXPECT_NE(glyph(code)[0], 0) << ch << " is not full height";
    }
  }
}

// Each box-drawing glyph meets the cell edge where it has an arm: a single line as rows (or columns)
// 3 and 4, a double line as 2 and 5; with no arm the edge is empty.
TEST(Font8x8, BoxDrawingArmsJoinAtTheCellEdges) {
  // The values are indices into edge_of below, so the order of the enumerators and of that table
  // must agree.
  enum : int { none, single, twin };
  struct Box {
    int code, up, down, left, right;
  };
  const Box boxes[] = {
      {179, single, single, none, none},     {180, single, single, single, none},
      {181, single, single, twin, none},     {182, twin, twin, single, none},
      {183, none, twin, single, none},       {184, none, single, twin, none},
      {185, twin, twin, twin, none},         {186, twin, twin, none, none},
      {187, none, twin, twin, none},         {188, twin, none, twin, none},
      {189, twin, none, single, none},       {190, single, none, twin, none},
      {191, none, single, single, none},     {192, single, none, none, single},
      {193, single, none, single, single},   {194, none, single, single, single},
      {195, single, single, none, single},   {196, none, none, single, single},
      {197, single, single, single, single}, {198, single, single, none, twin},
      {199, twin, twin, none, single},       {200, twin, none, none, twin},
      {201, none, twin, none, twin},         {202, twin, none, twin, twin},
      {203, none, twin, twin, twin},         {204, twin, twin, none, twin},
      {205, none, none, twin, twin},         {206, twin, twin, twin, twin},
      {207, single, none, twin, twin},       {208, twin, none, single, single},
      {209, none, single, twin, twin},       {210, none, twin, single, single},
      {211, twin, none, none, single},       {212, single, none, none, twin},
      {213, none, single, none, twin},       {214, none, twin, none, single},
      {215, twin, twin, single, single},     {216, single, single, twin, twin},
      {217, single, none, single, none},     {218, none, single, none, single},
  };
  // Bit patterns for no arm, a single line (pixels 3 and 4) and a double line (pixels 2 and 5).
  // They read the same from either end, so the direction in which an edge is gathered cannot hide
  // a mistake in the glyph.
  const std::uint8_t edge_of[] = {0b00000000, 0b00011000, 0b00100100};
  for (const Box& b : boxes) {
    const auto& g = glyph(static_cast<std::uint8_t>(b.code));
    std::uint8_t left = 0, right = 0;
    // Packs the leftmost and rightmost pixel of the rows into one byte per side, row 0 in bit 7,
    // so that side edges compare against the same table as top and bottom rows. A single left arm
    // sets rows 3 and 4, giving 0b00011000.
    for (int y = 0; y < kGlyphRows; ++y) {
      left = static_cast<std::uint8_t>(left | ((g[static_cast<std::size_t>(y)] >> 7) & 1) << (7 - y));
      right = static_cast<std::uint8_t>(right | (g[static_cast<std::size_t>(y)] & 1) << (7 - y));
    }
    EXPECT_EQ(g[0], edge_of[b.up]) << "code " << b.code << " top edge";
    EXPECT_EQ(g[7], edge_of[b.down]) << "code " << b.code << " bottom edge";
    EXPECT_EQ(left, edge_of[b.left]) << "code " << b.code << " left edge";
    EXPECT_EQ(right, edge_of[b.right]) << "code " << b.code << " right edge";
  }
}

TEST(Font8x8, BlocksAndShadesCoverTheirShareOfTheCell) {
  auto pixels = [](int code) {
    int n = 0;
    for (const std::uint8_t r : glyph(static_cast<std::uint8_t>(code))) n += std::popcount(r);
    return n;
  };
  // Out of 64 pixels in a cell, the three shades cover a quarter, a half and three quarters, and
  // 219 fills it.
  EXPECT_EQ(pixels(176), 16);
  EXPECT_EQ(pixels(177), 32);
  EXPECT_EQ(pixels(178), 48);
  EXPECT_EQ(pixels(219), 64);
  for (int half : {220, 221, 222, 223}) EXPECT_EQ(pixels(half), 32) << "code " << half;
  // The count of 32 alone cannot tell the halves apart, so one edge fixes which side each covers:
  // 220 the bottom, 223 the top, 221 the left and 222 the right.
  EXPECT_EQ(glyph(220)[7], 0xFF);
  EXPECT_EQ(glyph(223)[0], 0xFF);
  EXPECT_TRUE(column_set(221, 0) && !column_set(221, 7));
  EXPECT_TRUE(column_set(222, 7) && !column_set(222, 0));
}

}  // namespace
}  // namespace velmyr::screen
