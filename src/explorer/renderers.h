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

// One orbit of the pixel rule in flight, for evaluating two pixels side by side.
struct Orbit {
  double c_re = 0.0, c_im = 0.0, z_re = 0.0, z_im = 0.0;
  int k = 0;
  bool done = false;
};

// Starts the orbit of pixel (c, r); false when a store would leave the binary64 range.
template <class B>
inline bool start_orbit(Orbit& o, int c, int r, const ViewState& v) {
  const auto step = B::load(v.step);
  const bool fits =
      B::store_if_finite(B::add(B::mul(B::to_real(r - 100), step), B::load(v.centre_im)), o.c_im) &&
      B::store_if_finite(B::add(B::mul(B::to_real(c - 100), step), B::load(v.centre_re)), o.c_re);
  o.z_re = o.c_re;
  o.z_im = o.c_im;
  return fits;
}

// One update of the orbit, exactly as in escape_count_with, into next_re and next_im; false when a
// store would leave the binary64 range.
template <class B>
inline bool update_orbit(const Orbit& o, double& next_re, double& next_im) {
  const auto re = B::load(o.z_re);
  const auto im = B::load(o.z_im);
  const bool re_fits =
      B::store_if_finite(B::add(B::sub(B::mul(re, re), B::mul(im, im)), B::load(o.c_re)), next_re);
  const bool im_fits =
      B::store_if_finite(B::add(B::mul(B::mul(re, im), B::load(2.0)), B::load(o.c_im)), next_im);
  return re_fits & im_fits;
}

// Takes the update and its test; the orbit is done when it escaped or reached stop.
template <class B>
inline void accept_update(Orbit& o, double next_re, double next_im, int stop) {
  o.z_re = next_re;
  o.z_im = next_im;
  ++o.k;
  o.done = B::escaped(o.z_re, o.z_im) || o.k == stop;
}

// advance_orbit: update and test; false (the orbit left as it was) when a store would fault.
template <class B>
inline bool advance_orbit(Orbit& o, int stop) {
  double re = 0.0, im = 0.0;
  if (!update_orbit<B>(o, re, im)) return false;
  accept_update<B>(o, re, im, stop);
  return true;
}

// The escape counts of two pixels, (c1, r1) and (c2, r2), their independent orbits advanced in turn
// so that one's arithmetic fills the other's waits. Gives exactly the counts of two escape_count_with
// calls; false, with nothing written, when either orbit would fault, so that the caller can take the
// pixels one at a time and the fault comes at its own pixel.
template <class B>
[[gnu::noinline]] bool escape_counts_of_pair(int c1, int r1, int c2, int r2, const ViewState& v,
                                             int& k_first, int& k_second) {
  Orbit a, b;
  if (!start_orbit<B>(a, c1, r1, v) || !start_orbit<B>(b, c2, r2, v)) return false;
  const int stop = v.limit + 1;
  while (!a.done && !b.done) {
    double a_re = 0.0, a_im = 0.0, b_re = 0.0, b_im = 0.0;
    const bool a_fits = update_orbit<B>(a, a_re, a_im);
    const bool b_fits = update_orbit<B>(b, b_re, b_im);
    if (!(a_fits & b_fits)) return false;
    accept_update<B>(a, a_re, a_im, stop);
    accept_update<B>(b, b_re, b_im, stop);
  }
  while (!a.done) {
    if (!advance_orbit<B>(a, stop)) return false;
  }
  while (!b.done) {
    if (!advance_orbit<B>(b, stop)) return false;
  }
  k_first = a.k;
  k_second = b.k;
  return true;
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
