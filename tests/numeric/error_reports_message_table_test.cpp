/*
 * Checks the byte table of messages and the three lookups over it, message_text, message_text_in
 * and report_message, against a second reader written here. parse_table walks the raw bytes into a
 * list of entries and model_lookup answers from that list, so a wrong answer shows up as a
 * disagreement between two readings. The fixed texts come from required_messages and from a list
 * of codes in the last test. Other cases feed message_text_in with cut copies of the table and
 * with a small hand-built one, where order, duplicates and the end entry can be chosen freely.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "numeric/message_table.h"

namespace velmyr::numeric {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every message the reports and the prompt can write, exactly as they must appear.
const std::map<std::uint16_t, std::string>& required_messages() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::map<std::uint16_t, std::string> m = {
      {0x1005, "Illegal function call"},
      {0x1006, "Overflow"},
      {0x1007, "Out of memory"},
      {0x1009, "Subscript out of range"},
      {0x100B, "Division by zero"},
      {0x100E, "Out of string space"},
      {0x1010, "String formula too complex"},
      {0x10FF, "Unprintable error"},
      {0x8007, "Hit any key to return to system"},
      {0x8008, " in "},
      {0x8009, " of "},
      {0x800A, "line "},
      {0x800B, "module "},
      {0x800C, " at address "},
      {0x9000, "String space corrupt"},
      {0x9007, "Out of stack space"},
      {0x9800, "Requires DOS 2.10 or later"},
      {0x9802, "Out of memory"},
      {0x9A00, "R6000\r\n- stack overflow\r\n"},
      {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
      {0x9A03, "R6003\r\n- integer divide by 0\r\n"},
      {0x9AFF, "\r\nrun-time error "},
  };
  return m;
}

struct ModelEntry {
  std::uint16_t number;
  std::string text;
  // Lets the cut-table test tell whether an entry lies wholly inside a prefix.
  std::size_t zero_at;  // position of the text's closing zero byte
};

// An independent reading of the layout: marker, entries, and the end entry as the table's last bytes.
std::vector<ModelEntry> parse_table(std::span<const std::uint8_t> t) {
  std::vector<ModelEntry> entries;
  EXPECT_EQ(std::string(t.begin(), t.begin() + 8), "<<FMSG>>");
  std::size_t at = 8;
  for (;;) {
    EXPECT_LE(at + 2, t.size());
    // The expectation above records a failure but does not leave the function, so the bound is
    // tested again before two bytes are read.
    if (at + 2 > t.size()) return entries;
    // Low byte first: the bytes 05 10 give 5 + 256 * 16 = 0x1005.
    const std::uint16_t n = static_cast<std::uint16_t>(t[at] + 256 * t[at + 1]);
    at += 2;
    std::size_t z = at;
    while (z < t.size() && t[z] != 0) ++z;
    // Without a zero byte z stops at the table's size; the rest is kept as a text and the size
    // check ends the next round.
    EXPECT_LT(z, t.size()) << "text of " << n << " has no zero byte";
    // The end entry has a text and a zero byte like the others, so it is recognised only after its
    // text has been scanned, and it is not added to the list.
    if (n == 0xFFFF) {
      EXPECT_EQ(z + 1, t.size()) << "bytes after the end entry";
      return entries;
    }
    entries.push_back(
        {n,
         std::string(t.begin() + static_cast<std::ptrdiff_t>(at), t.begin() + static_cast<std::ptrdiff_t>(z)),
         z});
    at = z + 1;
  }
}

std::optional<std::string> model_lookup(const std::vector<ModelEntry>& entries, std::uint16_t n) {
  // The first match wins, which matters once a number occurs twice.
  for (const ModelEntry& e : entries)
    if (e.number == n) return e.text;
  return std::nullopt;
}

// Keeps a missing message (nullopt) distinct from a message whose text is empty.
std::optional<std::string> as_string(std::optional<std::string_view> v) {
  if (!v) return std::nullopt;
  return std::string(*v);
}

TEST(MessageTable, LayoutHoldsEveryRequiredEntryInAscendingOrder) {
  const std::vector<ModelEntry> entries = parse_table(message_table());
  // Strictly ascending, so a repeated number fails too.
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].number, entries[i].number);
  for (const auto& [number, text] : required_messages())
    EXPECT_EQ(model_lookup(entries, number), text) << number;
}

TEST(MessageTable, LookupAgreesWithTheLayoutForEveryNumber) {
  const std::vector<ModelEntry> entries = parse_table(message_table());
  // The counter is wider than the number: a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (std::uint32_t n = 0; n <= 0xFFFF; ++n) {
    const auto number = static_cast<std::uint16_t>(n);
    ASSERT_EQ(as_string(message_text(number)), model_lookup(entries, number)) << n;
  }
  EXPECT_EQ(message_text(0xFFFF), std::nullopt);  // the end entry's text is no message
}

TEST(MessageTable, TableCutShortYieldsNothingAndIsNeverReadPast) {
  const std::span<const std::uint8_t> full = message_table();
  const std::vector<ModelEntry> entries = parse_table(full);
  // Numbers tried besides the table's own. The expected answer is worked out from the entries, so
  // it holds whether or not one of these is present.
  std::vector<std::uint16_t> numbers = {0x0000, 0x1000, 0x1234, 0xFFFE, 0xFFFF};
  for (const ModelEntry& e : entries) numbers.push_back(e.number);
  // Each prefix lives in a buffer of exactly its size, so a read past it is caught by the sanitizers.
  for (std::size_t length = 0; length <= full.size(); ++length) {
    const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::uint16_t n : numbers) {
      std::optional<std::string> expected;
      for (const ModelEntry& e : entries)
        if (e.number == n) {
          // A text counts only if its zero byte is inside the prefix. With zero_at 31, length 32
          // yields the text and length 31 yields nothing.
          if (e.zero_at < length) expected = e.text;
          break;
        }
      ASSERT_EQ(as_string(message_text_in(prefix, n)), expected) << "length " << length << " number " << n;
    }
  }
}

TEST(MessageTable, LookupTakesTheFirstMatchAndDoesNotRelyOnOrder) {
  Bytes t = {'<', '<', 'F', 'M', 'S', 'G', '>', '>'};
  auto add = [&](std::uint16_t n, std::string_view text) {
    t.push_back(static_cast<std::uint8_t>(n & 0xFF));
    t.push_back(static_cast<std::uint8_t>(n >> 8));
    t.insert(t.end(), text.begin(), text.end());
    t.push_back(0);
  };
  add(0x9000, "high");
  // An empty text must be found as empty, not reported as missing. The number is also the next one
  // with its bytes swapped, so a reader using the wrong byte order would return the wrong text.
  add(0x0102, "");
  add(0x0201, "byte order");
  add(0x1000, "first");
  add(0x1000, "second");
  add(0xFFFF, "end");
  // Well formed, but behind the end entry, where a lookup must no longer look.
  add(0x2000, "after the end");
  EXPECT_EQ(as_string(message_text_in(t, 0x9000)), "high");
  EXPECT_EQ(as_string(message_text_in(t, 0x0102)), "");
  EXPECT_EQ(as_string(message_text_in(t, 0x0201)), "byte order");
  EXPECT_EQ(as_string(message_text_in(t, 0x1000)), "first");
  EXPECT_EQ(message_text_in(t, 0x2000), std::nullopt);
  EXPECT_EQ(message_text_in(t, 0xFFFF), std::nullopt);
}

TEST(MessageTable, ReportMessageLooksUpCodesAndFallsBackToUnprintable) {
  const std::map<int, std::string> codes = {
      {5, "Illegal function call"},      {6, "Overflow"},          {7, "Out of memory"},
      {9, "Subscript out of range"},     {11, "Division by zero"}, {14, "Out of string space"},
      {16, "String formula too complex"}};
  // Codes below 256 are expected to give the texts stored from 0x1000 up: code 5 gives that of
  // 0x1005. Codes not listed give the fallback.
  for (int code = 0; code < 256; ++code) {
    const auto it = codes.find(code);
    EXPECT_EQ(report_message(static_cast<std::uint16_t>(code)),
              it == codes.end() ? "Unprintable error" : it->second)
        << code;
  }
  // From 256 on a number is looked up as it stands, so 0x9000 gives its own text, and 0xFFFF,
  // which has no message, gives the fallback.
  for (std::uint32_t n = 256; n <= 0xFFFF; ++n) {
    const auto number = static_cast<std::uint16_t>(n);
    const std::optional<std::string_view> own = message_text(number);
    ASSERT_EQ(report_message(number), own ? *own : "Unprintable error") << n;
  }
}

}  // namespace
}  // namespace velmyr::numeric
