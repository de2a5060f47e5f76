#include "frontend/shared/code_page_437.h"

#include <gtest/gtest.h>

#include <array>

namespace velmyr::frontend {
namespace {

TEST(CodePage437, PrintableAsciiIsItself) {
  for (char32_t c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(code_page_437_byte(c), static_cast<std::uint8_t>(c));
}

TEST(CodePage437, KnownCharacters) {
  struct Case {
    char32_t character;
    std::optional<std::uint8_t> byte;
  };
  const Case cases[] = {
      {U'Ç', 0x80},
      {U'é', 0x82},
      {U'ê', 0x88},
      {U'Ä', 0x8E},
      {U'£', 0x9C},
      {U'ß', 0xE1},
      {U'µ', 0xE6},
      {U'°', 0xF8},
      {U'²', 0xFD},
      {U'■', 0xFE},
      {U'\u00A0', 0xFF},
      {U'½', 0xAB},
      {U'░', 0xB0},
      {U'█', 0xDB},
      {U'≡', 0xF0},
      // Control characters and characters the code page lacks.
      {0x00, std::nullopt},
      {0x09, std::nullopt},
      {0x0D, std::nullopt},
      {0x1B, std::nullopt},
      {0x7F, std::nullopt},
      {0x80, std::nullopt},
      {0x9F, std::nullopt},
      {U'€', std::nullopt},
      {U'ő', std::nullopt},
      {U'Ж', std::nullopt},
      {0x1F600, std::nullopt},
      {0xFFFD, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(code_page_437_byte(c.character), c.byte)
        << "U+" << std::hex << static_cast<std::uint32_t>(c.character);
}

// Over the whole Basic Multilingual Plane, every byte 20h..7Eh and 80h..FFh is reached from exactly one
// character, and no other byte is reached at all.
TEST(CodePage437, EachByteFromExactlyOneCharacter) {
  std::array<int, 256> hits{};
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    if (const std::optional<std::uint8_t> b = code_page_437_byte(c)) ++hits[*b];
  }
  for (int b = 0; b < 256; ++b) {
    const bool mapped = (b >= 0x20 && b <= 0x7E) || b >= 0x80;
    EXPECT_EQ(hits[static_cast<std::size_t>(b)], mapped ? 1 : 0) << "byte " << b;
  }
}

}  // namespace
}  // namespace velmyr::frontend
