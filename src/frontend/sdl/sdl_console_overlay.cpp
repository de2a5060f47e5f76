#include "frontend/sdl/sdl_console_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "screen/font8x8.h"

namespace velmyr::frontend {

namespace {

// The grid of the PC's graphics-mode console: 40 x 25 cells of 8 x 8 pixels over 320 x 200.
constexpr int kGridWidth = 320;
constexpr int kGridHeight = 200;
constexpr int kCellPixels = 8;

}  // namespace


void draw_console_overlay(SDL_Renderer* renderer, std::string_view text) {
  if (renderer == nullptr || text.empty()) return;
  int width = 0, height = 0;
  SDL_RenderGetLogicalSize(renderer, &width, &height);
  if (width == 0 || height == 0) {
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return;
  }
  const int scale = std::max(1, std::min(width / kGridWidth, height / kGridHeight));
  const int cell = kCellPixels * scale;
  const int columns = width / cell, rows = height / cell;
  if (columns == 0 || rows == 0) return;

  std::vector<std::string> lines = lay_out_console_text(text, columns, rows);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();

  std::vector<SDL_Rect> dots;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      const auto& g = screen::glyph(static_cast<std::uint8_t>(lines[row][column]));
      for (int y = 0; y < kCellPixels; ++y) {
        for (int x = 0; x < kCellPixels; ++x) {
          if (((g[static_cast<std::size_t>(y)] >> (7 - x)) & 1) == 0) continue;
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

  const SDL_Rect box{0, 0, columns * cell, static_cast<int>(lines.size()) * cell};
  SDL_SetRenderDrawColor(renderer, kOverlayBoxLevel, kOverlayBoxLevel, kOverlayBoxLevel, 255);
  SDL_RenderFillRect(renderer, &box);
  SDL_SetRenderDrawColor(renderer, kOverlayTextLevel, kOverlayTextLevel, kOverlayTextLevel, 255);
  if (!dots.empty()) SDL_RenderFillRects(renderer, dots.data(), static_cast<int>(dots.size()));

  SDL_SetRenderDrawColor(renderer, r, g, b, a);
  SDL_SetRenderDrawBlendMode(renderer, blend);
}

}  // namespace velmyr::frontend
