/*
 * Lays the console text out in rows, turns each lit glyph pixel into a square, then fills the box
 * and the squares in two passes. Every early return comes before the renderer's drawing state is
 * touched. SdlDisplay::show calls it while its composed texture is the render target.
 */
#include "frontend/sdl/sdl_console_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "screen/font8x8.h"

namespace velmyr::frontend {

void draw_console_overlay(SDL_Renderer* renderer, std::string_view text) {
  if (renderer == nullptr) return;
  const std::vector<std::string> rows = console_rows(text);
  if (rows.empty()) return;
  int width = 0, height = 0;
  SDL_RenderGetLogicalSize(renderer, &width, &height);
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer); (width == 0 || height == 0) && target != nullptr) {
    SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
  }
  if (width == 0 || height == 0) {
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return;
  }
  // Whole division rounds down; the floor of 1 keeps the text drawn, though cut off, on a target
  // smaller than the console.
  const int scale = std::max(1, std::min(width / (kConsoleColumns * kConsoleCellPixels),
                                         height / (kConsoleRows * kConsoleCellPixels)));
  const int cell = kConsoleCellPixels * scale;

  std::vector<SDL_Rect> dots;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      const auto& g = screen::glyph(static_cast<std::uint8_t>(rows[row][column]));
      for (int y = 0; y < kConsoleCellPixels; ++y) {
        for (int x = 0; x < kConsoleCellPixels; ++x) {
          // Bit 7 is the leftmost pixel: a row byte of 0x81 lights x = 0 and x = 7.
          if (((g[static_cast<std::size_t>(y)] >> (7 - x)) & 1) == 0) continue;
          // At scale 2 a cell is 16 wide, so column 3, x = 5 starts at 48 + 10 = 58.
          dots.push_back({static_cast<int>(column) * cell + x * scale,
                          static_cast<int>(row) * cell + y * scale, scale, scale});
        }
      }
    }
  }

  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
  SDL_GetRenderDrawBlendMode(renderer, &blend);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

  const SDL_Rect box{0, 0, kConsoleColumns * cell, static_cast<int>(rows.size()) * cell};
  SDL_SetRenderDrawColor(renderer, kOverlayBoxLevel, kOverlayBoxLevel, kOverlayBoxLevel, 255);
  // The box goes first, since with blending off it would overwrite the text.
  SDL_RenderFillRect(renderer, &box);
  SDL_SetRenderDrawColor(renderer, kOverlayTextLevel, kOverlayTextLevel, kOverlayTextLevel, 255);
  if (!dots.empty()) SDL_RenderFillRects(renderer, dots.data(), static_cast<int>(dots.size()));

  SDL_SetRenderDrawColor(renderer, r, g, b, a);
  SDL_SetRenderDrawBlendMode(renderer, blend);
}

}  // namespace velmyr::frontend
