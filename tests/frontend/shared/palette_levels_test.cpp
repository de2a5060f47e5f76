/*
 * Checks the path from 6-bit palette levels to 32-bit window pixels: level_intensity widens one
 * level to 8 bits, build_argb_lookup packs a palette's colours into opaque pixel values, and
 * convert_frame looks up each screen byte in that table. The first two are compared with fixed
 * values and a formula, the last with a model that computes its pixels directly from the palette.
 */
#include "frontend/shared/palette_levels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "frontend/sdl/sdl_frame_conversion.h"

namespace velmyr::frontend {
namespace {

TEST(LevelIntensity, EveryLevel) {
  for (int level = 0; level <= 63; ++level) {
    const int intensity = level_intensity(static_cast<std::uint8_t>(level));
    // Adding 31, half of 63 rounded down, makes the integer division round to nearest: level 21
    // gives (5355 + 31) / 63 = 85, and level 1 gives 286 / 63 = 4. No level falls exactly between
    // two values, as 63 is odd.
    EXPECT_EQ(intensity, (level * 255 + 31) / 63) << "level " << level;
    // The nearest 8-bit value to level / 63 of full intensity: |63 v - 255 L| is at most 31 of 63.
    EXPECT_LE(std::abs(63 * intensity - 255 * level), 31) << "level " << level;
  }
  EXPECT_EQ(level_intensity(0), 0);
  EXPECT_EQ(level_intensity(63), 255);
  // Neighbouring levels lie about 4.05 apart before rounding, so no two may share an intensity.
  // Starting at 1 keeps level - 1 from going below zero.
  for (int level = 1; level <= 63; ++level) {
    EXPECT_GT(level_intensity(static_cast<std::uint8_t>(level)),
              level_intensity(static_cast<std::uint8_t>(level - 1)));
  }
}

TEST(ArgbLookup, OpaqueRedGreenBlueFromLevels) {
  // Zero-initialised, so the entries not set below are black.
  std::array<screen::PaletteColour, screen::kPaletteEntries> palette{};
  palette[0] = {0, 0, 0};
  palette[1] = {63, 0, 0};
  palette[2] = {0, 63, 0};
  palette[3] = {0, 0, 63};
  palette[4] = {42, 21, 1};
  palette[255] = {63, 63, 63};
  const ArgbLookup lookup = build_argb_lookup(palette);
  EXPECT_EQ(lookup[0], 0xFF000000u);
  EXPECT_EQ(lookup[1], 0xFFFF0000u);
  EXPECT_EQ(lookup[2], 0xFF00FF00u);
  EXPECT_EQ(lookup[3], 0xFF0000FFu);
  EXPECT_EQ(lookup[4], 0xFFAA5504u);  // 42 -> 170, 21 -> 85, 1 -> 4
  EXPECT_EQ(lookup[255], 0xFFFFFFFFu);
}

// The converted frame against a pixel-by-pixel model, over random screens and palettes, with rows
// packed and with rows padded (the padding must stay untouched).
TEST(FrameConversion, MatchesModelOnRandomScreens) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> level(0, 63);
  // Its top byte is 12h while a converted pixel has FFh there, so a pixel that was left unwritten
  // cannot pass for a converted one.
  constexpr std::uint32_t kUntouched = 0x12345678u;
  for (const std::size_t pad_pixels : {std::size_t{0}, std::size_t{16}}) {
    std::array<std::uint8_t, screen::kScreenBytes> memory{};
    for (std::uint8_t& b : memory) b = static_cast<std::uint8_t>(byte(random));
    std::array<screen::PaletteColour, screen::kPaletteEntries> palette{};
    for (screen::PaletteColour& c : palette) {
      c = {static_cast<std::uint8_t>(level(random)), static_cast<std::uint8_t>(level(random)),
           static_cast<std::uint8_t>(level(random))};
    }
    const std::size_t pitch_pixels = screen::kScreenWidth + pad_pixels;
    std::vector<std::uint32_t> out(pitch_pixels * screen::kScreenHeight, kUntouched);
    // The pitch is passed in bytes, while out is indexed in pixels; 16 padding pixels make it 64
    // bytes longer than a packed row.
    convert_frame(memory, build_argb_lookup(palette), out.data(), pitch_pixels * sizeof(std::uint32_t));
    // Restates the rounding formula here instead of calling level_intensity, so an error there
    // cannot hide in both sides of the comparison.
    auto scaled = [](std::uint8_t l) { return static_cast<std::uint32_t>((l * 255 + 31) / 63); };
    for (std::size_t y = 0; y < screen::kScreenHeight; ++y) {
      for (std::size_t x = 0; x < pitch_pixels; ++x) {
        const std::uint32_t got = out[y * pitch_pixels + x];
        // Padding must be handled before the palette lookup: with x past the screen width, the
        // index would run into the next row, or past the end of memory on the last one.
        if (x >= screen::kScreenWidth) {
          ASSERT_EQ(got, kUntouched) << "padding at " << x << "," << y;
          continue;
        }
        const screen::PaletteColour c = palette[memory[y * screen::kScreenWidth + x]];
        const std::uint32_t expected =
            0xFF000000u | scaled(c.red) << 16 | scaled(c.green) << 8 | scaled(c.blue);
        ASSERT_EQ(got, expected) << "pixel " << x << "," << y << " pad " << pad_pixels;
      }
    }
  }
}

}  // namespace
}  // namespace velmyr::frontend
