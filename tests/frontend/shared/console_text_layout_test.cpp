/*
 * Checks how a stream of bytes written to a console of 40 columns and 25 rows becomes the rows
 * left showing. Rows come back without padding, older rows scroll off the top, and empty rows at
 * the end are left out. Two helpers build numbered text and the numbered rows expected from it, so
 * that the scrolling rows show which lines survived.
 */
#include "frontend/shared/console_text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmyr::frontend {
namespace {

// Rows "1" to "n", each ended by CR LF.
std::string numbered_rows(int n) {
  std::string text;
  // The closing CR LF moves the cursor to a further row, so numbered_rows(24) + "25" fills exactly
  // 25 rows.
  for (int i = 1; i <= n; ++i) text += std::to_string(i) + "\r\n";
  return text;
}

// Both bounds are included: numbers(2, 26) is 25 rows, one full console.
std::vector<std::string> numbers(int first, int last) {
  std::vector<std::string> rows;
  for (int i = first; i <= last; ++i) rows.push_back(std::to_string(i));
  return rows;
}

TEST(ConsoleRows, AsTheFortyByTwentyFiveConsoleShowsThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
  };
  const std::string full(40, 'a');
  // A full row wraps when its next character arrives, not at the 40th, so CR LF after it moves
  // down just once. The explicit length 5 keeps the zero byte from ending the string. In the last
  // row, 25 ended lines make a 26th, empty row: "1" scrolls off first, then the empty row is
  // dropped, leaving 24.
  const Case cases[] = {
      {"plain", "abc", {"abc"}},
      {"a report: the empty row after it is not shown", "\r\nOverflow\r\n", {"", "Overflow"}},
      {"a report and the prompt", "\r\nOverflow\r\n\r\nHit any key", {"", "Overflow", "", "Hit any key"}},
      {"CR returns to the first column and overwrites", "abcd\rXY", {"XYcd"}},
      {"LF alone keeps the column", "ab\ncd", {"ab", "  cd"}},
      {"the 41st character wraps", full + "b", {full, "b"}},
      {"a full row then CR LF makes no empty row", full + "\r\nd", {full, "d"}},
      {"spaces are characters", "ab\r\n  ", {"ab", "  "}},
      {"every other byte is a character",
       std::string("\0\x07\x08\t\xff", 5),
       {std::string("\0\x07\x08\t\xff", 5)}},
      {"nothing", "", {}},
      {"line ends alone show no row", "\r\n\r\n\n", {}},
      {"25 rows stay", numbered_rows(24) + "25", numbers(1, 25)},
      {"of 26 rows the first scrolls away", numbered_rows(25) + "26", numbers(2, 26)},
      {"the empty last row scrolls the first away before it is left out", numbered_rows(25), numbers(2, 25)},
  };
  for (const Case& c : cases) EXPECT_EQ(console_rows(c.text), c.rows) << c.what;
}

}  // namespace
}  // namespace velmyr::frontend
