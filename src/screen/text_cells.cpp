/*
 * Lays out printed items on the character grid of the graphics screen, or sends them to standard
 * output when that is redirected. The overloads of print_item turn their value into text and pass
 * it to print_text, which picks one of two writers with the same interface; write_item then makes
 * the same line-break and print-zone decisions for either. Positions live in ScreenState, not in
 * the writers, so each item carries on where the last one stopped. Glyphs go straight into the
 * indexed screen memory, and line advances there scroll the text window.
 */
#include "screen/text_cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "numeric/bit_cast.h"
#include "numeric/error_reports.h"
#include "numeric/number_text.h"
#include "screen/font8x8.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"

namespace velmyr::screen {
namespace {

constexpr int kLongestFittingItem = 255;  // an item of 256 characters or more never fits
constexpr int kTabColumns = 8;
constexpr std::size_t kRowBytes = static_cast<std::size_t>(kScreenWidth) * kCellPixels;
constexpr std::size_t kWindowBytes = kRowBytes * kTextWindowRows;

// One glyph row as eight pixel bytes in memory order: 0xFF where the row has a set bit, 0 elsewhere.
// ANDed with the text colour in every byte it gives the row's pixels in one store.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
// Bit 7 is the leftmost pixel: a row of 0x81 gives FF 00 00 00 00 00 00 FF. Building the mask from
// bytes keeps that order in memory whatever the host's byte order.
constexpr std::array<std::uint64_t, 256> kGlyphRowMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> bytes{};
    for (unsigned x = 0; x < 8; ++x) bytes[x] = (bits & (0x80u >> x)) != 0 ? 0xFF : 0x00;
    masks[bits] = numeric::bit_cast<std::uint64_t>(bytes);
  }
  return masks;
}();

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;

// The end sequence considers restoring the display only when this flag is set.
void mark_screen_used(ScreenMachine& machine) { machine.lifecycle.screen_used = true; }

[[noreturn]] void fail() { numeric::raise_error(numeric::kIllegalFunctionCall); }

// An omitted argument passes, so callers test presence only before using the value.
bool is_byte(std::optional<int> v) { return !v || (*v >= 0 && *v <= 255); }

std::uint8_t as_byte(int v) { return static_cast<std::uint8_t>(v); }

// The fit rule: an item fits when it reaches no further than the end of the row.
bool fits(int length, int column, int width) {
  // With width 40 and column 35, six columns are left: a length of 6 fits and 7 does not. At
  // column 41, after a full row, only an empty item fits.
  return length == 0 || (length <= width - (column - 1) && length <= kLongestFittingItem);
}

// Writes on the screen at the text cursor.
class ScreenWriter {
 public:
  explicit ScreenWriter(ScreenState& screen) : s_(screen) {}
  int column() const { return s_.cursor_column; }
  void line_end() { advance_line(s_); }

  void put(std::uint8_t code) {
    if (code >= 32) {
      put_glyph(code);
      return;
    }
    ScreenState& s = s_;
    switch (code) {
      case kBell:
        break;
      case kTab:
        // The test follows the write, so a tab always moves on: from column 1 it writes eight
        // spaces and stops at column 9.
        do put_glyph(' ');
        while ((s.cursor_column - 1) % kTabColumns != 0);
        break;
      case kLineFeed:
      case kCarriageReturn:
        // Either code alone makes a full line advance, so a CR LF pair makes two.
        advance_line(s);
        break;
      case kHome:
        s.cursor_row = 1;
        s.cursor_column = 1;
        break;
      case kFormFeed:
        // Clears rows 1 to 24 only; row 25 keeps its pixels.
        std::memset(s.memory.data(), s.background_colour, kWindowBytes);
        s.cursor_row = 1;
        s.cursor_column = 1;
        break;
      case kCursorRight:
        // From the waiting position past the row's end the cursor wraps first, and so lands on
        // column 2 of the next row.
        if (s.cursor_column > s.text_width) advance_line(s);
        ++s.cursor_column;
        break;
      case kCursorLeft:
        if (s.cursor_column > 1) s.cursor_column = as_byte(std::min<int>(s.cursor_column - 1, s.text_width));
        break;
      case kCursorUp:
        if (s.cursor_row > 1) --s.cursor_row;
        break;
      case kCursorDown:
        if (s.cursor_row < kTextWindowRows) ++s.cursor_row;
        break;
      default:
        // Codes below 32 without a case of their own, such as 1 or 27, draw their glyph.
        put_glyph(code);
        break;
    }
  }

  void put_glyph(std::uint8_t code) {
    // The wrap waits for the next glyph. Forty characters from column 1 leave the cursor at 41, so
    // a line end that follows advances one row, not two, and a full row 24 does not scroll early.
    if (s_.cursor_column > s_.text_width) advance_line(s_);
    draw_cell(s_, code, s_.cursor_row, s_.cursor_column);
    ++s_.cursor_column;
  }

  // Glyphs are already in screen memory; this exists because write_item flushes either writer.
  void flush() {}

 private:
  ScreenState& s_;
};

// Writes to redirected standard output, counting its columns; nothing is broken at the row's end.
class OutputWriter {
 public:
  OutputWriter(ScreenState& screen, Console& console) : s_(screen), console_(console) {}
  int column() const { return s_.output_column; }

  void line_end() {
    put_byte('\r');
    put_byte('\n');
    s_.output_column = 1;
  }

  void put(std::uint8_t code) {
    put_byte(static_cast<char>(code));
    // Any column past the row's end makes the next item start a line, so the count can stop at 255.
    std::uint8_t& c = s_.output_column;
    if (c < 255) ++c;
  }

  void put_glyph(std::uint8_t code) { put(code); }

  void flush() {
    // The writer lives for one item and has no flushing destructor, so write_item must call this
    // last or the buffered tail is lost.
    if (used_ > 0) console_.write_output({buffer_.data(), used_});
    used_ = 0;
  }

 private:
  void put_byte(char b) {
    if (used_ == buffer_.size()) flush();
    buffer_[used_++] = b;
  }

  ScreenState& s_;
  Console& console_;
  std::array<char, 64> buffer_{};
  std::size_t used_ = 0;
};

// One item: `body` and, for a number, the space of its printed form.
template <class Writer>
void write_item(Writer& w, int width, std::string_view body, bool trailing_space, ItemEnding ending) {
  const int length = static_cast<int>(body.size()) + (trailing_space ? 1 : 0);
  // At column 1 a new line would give no more room, so an overlong item starts there and wraps or
  // runs on.
  if (!fits(length, w.column(), width) && w.column() != 1) w.line_end();
  for (const char ch : body) w.put(static_cast<std::uint8_t>(ch));
  if (trailing_space) w.put(' ');

  switch (ending) {
    case ItemEnding::joined:
      break;
    case ItemEnding::new_line:
      w.line_end();
      break;
    case ItemEnding::next_zone: {
      // The gap and a whole zone after it must both fit. With width 40, column 5 needs 10 + 14 =
      // 24 of 36 columns and moves to 15; column 15 needs 28 of 26 and starts a new line.
      const int spaces = kPrintZoneColumns - (w.column() - 1) % kPrintZoneColumns;
      if (fits(spaces + kPrintZoneColumns, w.column(), width)) {
        for (int i = 0; i < spaces; ++i) w.put_glyph(' ');
      } else if (w.column() != 1) {
        w.line_end();
      }
      break;
    }
  }
  w.flush();
}

void print_text(ScreenMachine& machine, std::string_view body, bool trailing_space, ItemEnding ending) {
  mark_screen_used(machine);
  const int width = machine.screen.text_width;
  if (machine.lifecycle.output_redirected) {
    OutputWriter w{machine.screen, machine.console};
    write_item(w, width, body, trailing_space, ending);
  } else {
    ScreenWriter w{machine.screen};
    write_item(w, width, body, trailing_space, ending);
  }
}

}  // namespace

void place_cursor(ScreenMachine& machine, std::optional<int> row, std::optional<int> column,
                  std::optional<int> visibility, std::optional<int> start, std::optional<int> stop) {
  mark_screen_used(machine);
  ScreenState& s = machine.screen;
  // Every check comes before the first assignment, so a failing call leaves the cursor where it
  // was. The byte test also rules out negatives, leaving only zero and the upper limit to test
  // below.
  if (!is_byte(row) || !is_byte(column) || !is_byte(visibility) || !is_byte(start) || !is_byte(stop)) fail();
  if (visibility && *visibility > 1) fail();
  if ((start && *start > 31) || (stop && *stop > 31)) fail();
  if (row && (*row == 0 || *row > kTextRows)) fail();
  if (column && (*column == 0 || *column > s.text_width)) fail();
  if (row) s.cursor_row = as_byte(*row);
  if (column) s.cursor_column = as_byte(*column);
}

void set_text_colour(ScreenMachine& machine, std::optional<int> colour, std::optional<int> background) {
  mark_screen_used(machine);
  if (!is_byte(colour) || background) fail();
  if (colour) machine.screen.text_colour = as_byte(*colour);
}

void print_item(ScreenMachine& machine, std::string_view text, ItemEnding ending) {
  print_text(machine, text, false, ending);
}
void print_item(ScreenMachine& machine, double value, ItemEnding ending) {
  print_text(machine, numeric::number_text(value), true, ending);
}
void print_item(ScreenMachine& machine, float value, ItemEnding ending) {
  print_text(machine, numeric::number_text(value), true, ending);
}
void print_item(ScreenMachine& machine, std::int16_t value, ItemEnding ending) {
  print_text(machine, numeric::number_text(value), true, ending);
}
void print_item(ScreenMachine& machine, std::int32_t value, ItemEnding ending) {
  print_text(machine, numeric::number_text(value), true, ending);
}

void draw_cell(ScreenState& s, std::uint8_t code, int row, int column) {
  // The multiplication copies the colour into all eight bytes: 15 becomes 0x0F0F0F0F0F0F0F0F.
  const std::uint64_t ink = s.text_colour * kEveryByte;
  // Row 2, column 3 starts at byte 8 * 320 + 16 = 2576. Nothing is range-checked here, so callers
  // must pass a cell inside the grid.
  std::uint8_t* line = s.memory.data() + static_cast<std::size_t>((row - 1) * kCellPixels) * kScreenWidth +
                       static_cast<std::size_t>((column - 1) * kCellPixels);
  for (const std::uint8_t bits : glyph(code)) {
    const std::uint64_t pixels = kGlyphRowMasks[bits] & ink;
    std::memcpy(line, &pixels, sizeof pixels);
    line += kScreenWidth;
  }
}

void advance_line(ScreenState& s) {
  s.cursor_column = 1;
  // Row 25 is treated as row 24 before the test; otherwise the cursor would reach row 26, whose
  // cells start at byte 64,000, just past the screen memory.
  if (s.cursor_row == kTextRows) s.cursor_row = kTextWindowRows;
  if (s.cursor_row == kTextWindowRows) {
    scroll_text_window(s);
  } else {
    ++s.cursor_row;
  }
}

void scroll_text_window(ScreenState& s) {
  std::uint8_t* window = s.memory.data();
  // Source and destination overlap, hence memmove: 58,880 bytes move up by one text row of 2,560.
  std::memmove(window, window + kRowBytes, kWindowBytes - kRowBytes);
  std::memset(window + kWindowBytes - kRowBytes, s.background_colour, kRowBytes);
}

}  // namespace velmyr::screen
