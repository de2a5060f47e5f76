/*
 * Draws the console overlay into memory and checks it pixel by pixel against the font. Each test
 * calls open, which makes a software renderer over a plain surface and fills it with a red picture
 * colour, then draw, and then reads the surface back with pixel. A set glyph bit must be white, a
 * clear one must show the box colour, and a place the overlay must not touch stays red. The tests
 * vary the output size, the logical size and the line ends around the text.
 */
#include "frontend/sdl/sdl_console_overlay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "screen/font8x8.h"

namespace velmyr::frontend {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A software renderer drawing into a plain surface: no window and no video driver needed.
class OverlayDrawing : public ::testing::Test {
 protected:
  void open(int width, int height) {
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) GTEST_SKIP() << "no surface: " << SDL_GetError();
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) GTEST_SKIP() << "no software renderer: " << SDL_GetError();
    // Stored as ARGB8888 this red is 0xFFC80000, the value of kPicture.
    SDL_SetRenderDrawColor(renderer.get(), 200, 0, 0, 255);
    SDL_RenderClear(renderer.get());
  }
  // Rows lie pitch bytes apart, which can be more than width * 4, so the row is stepped to in
  // bytes before x counts 32-bit pixels.
  std::uint32_t pixel(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }
  void draw(std::string_view text) {
    draw_console_overlay(renderer.get(), text);
    // SDL may hold drawing commands back in a batch, and pixel reads the surface memory directly,
    // so they must be carried out first.
    SDL_RenderFlush(renderer.get());
  }

  static constexpr std::uint32_t kWhite = 0xFFFFFFFF;
  static constexpr std::uint32_t kBox = 0xFF181818;
  static constexpr std::uint32_t kPicture = 0xFFC80000;

  // Members are destroyed in reverse order, so the renderer goes before the surface it draws into.
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
};

TEST_F(OverlayDrawing, EveryCharacterCodeDrawsItsGlyphOnTheBox) {
  open(320, 200);
  std::string text;
  for (int c = 0; c < 256; ++c)
    if (c != '\r' && c != '\n') text.push_back(static_cast<char>(c));
  draw(text);
  // 254 characters on 40 columns: six full lines and one of 14.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = static_cast<int>(i % 40), row = static_cast<int>(i / 40);
    const auto& g = screen::glyph(static_cast<std::uint8_t>(text[i]));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // The high bit is the leftmost pixel: x = 0 tests bit 7 and x = 7 tests bit 0.
        const bool on = ((g[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
        ASSERT_EQ(pixel(column * 8 + x, row * 8 + y), on ? kWhite : kBox)
            << "code " << int{static_cast<std::uint8_t>(text[i])};
      }
  }
  for (int x = 14 * 8; x < 320; ++x) ASSERT_EQ(pixel(x, 6 * 8 + 3), kBox) << "the box spans the width";
  for (int y = 7 * 8; y < 200; ++y) ASSERT_EQ(pixel(5, y), kPicture) << "the picture below stays";
}

TEST_F(OverlayDrawing, ScalesByAWholeFactorAndLeavesTheRendererAsFound) {
  open(960, 600);
  SDL_SetRenderDrawColor(renderer.get(), 1, 2, 3, 4);
  SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_ADD);
  // 960 pixels over 40 columns of 8 give a factor of 3, so a character cell is 24 pixels wide and
  // the A starts at y = 24.
  draw("\r\nA");
  const auto& g = screen::glyph('A');
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool on = ((g[static_cast<std::size_t>(y / 3)] >> (7 - x / 3)) & 1) != 0;
      ASSERT_EQ(pixel(x, 24 + y), on ? kWhite : kBox) << x << "," << y;
      ASSERT_EQ(pixel(x, y), kBox) << "the empty first line is on the box";
    }
  EXPECT_EQ(pixel(0, 48), kPicture);
  std::uint8_t r = 0, gr = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(renderer.get(), &r, &gr, &b, &a);
  EXPECT_EQ((std::vector<int>{r, gr, b, a}), (std::vector<int>{1, 2, 3, 4}));
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer.get(), &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
}

TEST_F(OverlayDrawing, LogicalSizeKeepsTheFortyColumnGrid) {
  open(640, 400);
  // 320 logical pixels already hold 40 columns at factor 1; a factor taken from the 640-pixel
  // output would leave room for only 20.
  SDL_RenderSetLogicalSize(renderer.get(), 320, 200);
  draw(std::string(41, 'W'));
  // The 41st character wraps to the second line, drawn at twice the size on the output.
  const auto& g = screen::glyph('W');
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool on = ((g[static_cast<std::size_t>(y / 2)] >> (7 - x / 2)) & 1) != 0;
      ASSERT_EQ(pixel(x, 16 + y), on ? kWhite : kBox) << x << "," << y;
    }
  EXPECT_EQ(pixel(20, 16 + 4), kBox) << "nothing after the wrapped character";
}

TEST_F(OverlayDrawing, TextWithoutACharacterDrawsNothing) {
  for (const char* text : {"", "\r\n", "\r\n\n\r"}) {
    open(320, 200);
    draw(text);
    for (int y = 0; y < 200; y += 9)
      for (int x = 0; x < 320; x += 7) ASSERT_EQ(pixel(x, y), kPicture) << "text of " << std::strlen(text);
  }
}

// The line ends after the last character (the exit prompt's, the NO87 echo's) add no empty rows.
TEST_F(OverlayDrawing, TheBoxEndsAtTheLastRowWithACharacter) {
  open(320, 200);
  draw("\r\nA\r\n\r\n");
  // The A stands on the second row, y = 8 to 15, so 16 is the first line of picture.
  EXPECT_EQ(pixel(0, 15), kBox);
  EXPECT_EQ(pixel(0, 16), kPicture);
  EXPECT_EQ(pixel(319, 0), kBox) << "the box spans the console's width";
}

}  // namespace
}  // namespace velmyr::frontend
