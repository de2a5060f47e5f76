#pragma once

#include <cstdint>

#include "explorer/view_state.h"
#include "numeric/real_arithmetic.h"
#include "screen/indexed_screen.h"

namespace velmyr::explorer {

// The escape count of picture pixel (c, r) for the view v, 1..limit + 1, with backend B doing every
// real operation: the orbit starts at the point itself and the test follows each update.
template <class B>
inline int escape_count_with(int c, int r, const ViewState& v) {
  const auto step = B::load(v.step);
  const double c_im = B::store(B::add(B::mul(B::to_real(r - 100), step), B::load(v.centre_im)));
  const double c_re = B::store(B::add(B::mul(B::to_real(c - 100), step), B::load(v.centre_re)));
  const auto two = B::load(2.0);
  const int stop = v.limit + 1;
  double z_re = c_re;
  double z_im = c_im;
  int k = 0;
  for (;;) {
    const double t = z_re;
    const auto re = B::load(z_re);
    const auto im = B::load(z_im);
    z_re = B::store(B::add(B::sub(B::mul(re, re), B::mul(im, im)), B::load(c_re)));
    z_im = B::store(B::add(B::mul(B::mul(B::load(t), im), two), B::load(c_im)));
    ++k;
    if (B::escaped(z_re, z_im) || k == stop) return k;
  }
}

int escape_count(int c, int r);

// Stores escape count k as the byte of pixel (c, r), through the 100-row window so that every offset
// stays below 32,768.
inline void write_pixel(int c, int r, int k) {
  screen::select_pixel_window(
      static_cast<std::uint16_t>(screen::kScreenSegment + (r / 100) * 2000));
  screen::write_window_byte(static_cast<std::uint16_t>((r % 100) * 320 + c),
                            static_cast<std::uint8_t>(k));
}

// The whole picture, row by row; returns at the first key polled after a pixel (that key is dropped).
void render_frame();
// Columns x1..x2 of rows y1..y2, inclusive, without looking at the keyboard.
void render_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

}  // namespace velmyr::explorer
