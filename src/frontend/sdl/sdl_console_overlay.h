#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/shared/console_text_layout.h"

struct SDL_Renderer;

namespace velmyr::frontend {

// The glyph and box colours of the overlay: fixed, whatever the picture's palette.
inline constexpr std::uint8_t kOverlayTextLevel = 255;  // white
inline constexpr std::uint8_t kOverlayBoxLevel = 24;    // dark grey

// Draws the console's rows (console_rows) over whatever the renderer holds, in white 8 x 8 glyphs on
// a dark box as wide as the console and as tall as the rows, scaled by the largest whole factor at
// which the console fits the renderer's logical size (or, when no logical size is set, the size of
// its render target or else of its output). Call after the picture is copied and before SDL_RenderPresent;
// the renderer's draw colour and blend mode are left as found.
void draw_console_overlay(SDL_Renderer* renderer, std::string_view text);

}  // namespace velmyr::frontend
