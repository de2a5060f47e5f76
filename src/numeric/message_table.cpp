#include "numeric/message_table.h"

#include <array>
#include <cstddef>

namespace velmyr::numeric {

namespace {

struct MessageEntry {
  std::uint16_t number;
  std::string_view text;
};

// The messages this system can write, in ascending order of number. The texts of file, device and
// other services that this system does not have are left out.
constexpr MessageEntry kMessages[] = {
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

constexpr bool numbers_ascend_below_end() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    if (kMessages[i].number == kTableEndNumber) return false;
    if (i > 0 && kMessages[i - 1].number >= kMessages[i].number) return false;
  }
  return true;
}
static_assert(numbers_ascend_below_end(), "each number once, ascending, none equal to the end mark");

constexpr bool texts_hold_no_zero_byte() {
  for (const MessageEntry& e : kMessages)
    for (char c : e.text)
      if (c == '\0') return false;
  return true;
}
static_assert(texts_hold_no_zero_byte(), "a zero byte would end a text early");

constexpr std::size_t table_bytes() {
  std::size_t n = kMessageTableMarker.size();
  for (const MessageEntry& e : kMessages) n += 2 + e.text.size() + 1;
  return n + 2 + 1;  // the end entry, with an empty text
}

constexpr std::array<std::uint8_t, table_bytes()> build_table() {
  std::array<std::uint8_t, table_bytes()> t{};
  std::size_t at = 0;
  auto put = [&](std::uint8_t b) { t[at++] = b; };
  auto put_number = [&](std::uint16_t n) {
    put(static_cast<std::uint8_t>(n & 0xFF));
    put(static_cast<std::uint8_t>(n >> 8));
  };
  for (char c : kMessageTableMarker) put(static_cast<std::uint8_t>(c));
  for (const MessageEntry& e : kMessages) {
    put_number(e.number);
    for (char c : e.text) put(static_cast<std::uint8_t>(c));
    put(0);
  }
  put_number(kTableEndNumber);
  put(0);
  return t;
}

constexpr std::array<std::uint8_t, table_bytes()> kMessageTable = build_table();

}  // namespace

std::span<const std::uint8_t> message_table() { return kMessageTable; }

std::optional<std::string_view> message_text_in(std::span<const std::uint8_t> table, std::uint16_t number) {
  // The first entry stands after the marker.
  std::size_t at = kMessageTableMarker.size();
  for (;;) {
    if (table.size() < at + 2) return std::nullopt;
    const auto entry = static_cast<std::uint16_t>(table[at] | (table[at + 1] << 8));
    at += 2;
    // The end entry, looked at before the match: its text is never used, so FFFFh yields nothing.
    if (entry == kTableEndNumber) return std::nullopt;
    std::size_t end = at;
    while (end < table.size() && table[end] != 0) ++end;
    // A matching number: its text.
    if (entry == number && end < table.size())
      return std::string_view(reinterpret_cast<const char*>(table.data() + at), end - at);
    // Past the text and its zero byte to the next entry.
    at = end + 1;
  }
}

std::optional<std::string_view> message_text(std::uint16_t number) {
  return message_text_in(message_table(), number);
}

std::string_view report_message(std::uint16_t number) {
  const std::uint16_t looked_up =
      number < 256 ? static_cast<std::uint16_t>(kRunTimeMessageBase + number) : number;
  if (const std::optional<std::string_view> text = message_text(looked_up)) return *text;
  return *message_text(kUnprintableErrorMessage);
}

}  // namespace velmyr::numeric
