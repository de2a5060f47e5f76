#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "screen/font8x8.h"
#include "screen/indexed_screen.h"

namespace velmyr::testing {

// Reads text back off the screen through the font: a cell holds the character whose glyph matches its
// non-zero pixels. A blank cell (codes 0, 32 and 255 are all blank) reads as a space, so code 0 is free
// to mark a cell that matches no glyph.
inline constexpr char kUnreadable = '\0';

inline std::uint64_t glyph_key(const std::array<std::uint8_t, screen::kGlyphRows>& rows) {
  std::uint64_t key = 0;
  for (const std::uint8_t r : rows) key = key << 8 | r;
  return key;
}

inline char cell_char(const screen::ScreenState& screen, int row, int column) {
  static const std::unordered_map<std::uint64_t, char> codes = [] {
    std::unordered_map<std::uint64_t, char> m;
    for (int c = 255; c >= 0; --c)
      m[glyph_key(screen::glyph(static_cast<std::uint8_t>(c)))] = static_cast<char>(c);
    m[0] = ' ';
    return m;
  }();
  std::array<std::uint8_t, screen::kGlyphRows> rows{};
  const auto& memory = screen.memory;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const auto at =
          static_cast<std::size_t>((8 * (row - 1) + y) * screen::kScreenWidth + 8 * (column - 1) + x);
      if (memory[at] != 0) rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80u >> x);
    }
  }
  const auto it = codes.find(glyph_key(rows));
  return it == codes.end() ? kUnreadable : it->second;
}

// The characters of columns first..last of a row.
inline std::string cell_text(const screen::ScreenState& screen, int row, int first = 1, int last = 40) {
  std::string s;
  for (int c = first; c <= last; ++c) s += cell_char(screen, row, c);
  return s;
}

}  // namespace velmyr::testing
