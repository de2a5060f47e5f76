#pragma once

#include <cstdint>

#include "explorer/pixel_rule.h"
#include "explorer/view_state.h"
#include "screen/indexed_screen.h"

namespace velmyr::explorer {

struct Explorer;

int escape_count(const ViewState& v, int c, int r);

// Stores escape count k as the byte of pixel (c, r), through the 100-row window so that every offset
// stays below 32,768.
inline void write_pixel(screen::ScreenState& screen, int c, int r, int k) {
  screen::select_pixel_window(screen, static_cast<std::uint16_t>(screen::kScreenSegment + (r / 100) * 2000));
  screen::write_window_byte(screen, static_cast<std::uint16_t>((r % 100) * 320 + c),
                            static_cast<std::uint8_t>(k));
}

// The whole picture, row by row; returns at the first key polled after a pixel (that key is dropped).
// The counts are computed ahead by the render pool's workers (or, with one worker, by this thread a
// row at a time); each pixel is written, and the keyboard polled, in order on this thread.
void render_frame(Explorer& explorer);
// Columns x1..x2 of rows y1..y2, inclusive, without looking at the keyboard.
void render_rect(Explorer& explorer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

}  // namespace velmyr::explorer
