#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "explorer/view_state.h"
#include "numeric/numeric_context.h"

namespace velmyr::explorer {

// A poster shows the picture of a place with `scale` times the detail: scale x 200 pixels a side,
// the same centre pixel, the step divided by the scale. The scale is a power of two, so the division
// is exact and poster pixel (scale c, scale r) is the very point of picture pixel (c, r).
inline constexpr int kMaxPosterScale = 256;
bool is_poster_scale(int scale);
// Pixels in a row of the poster, and rows.
int poster_side(int scale);

// The view whose pixel rule gives the poster's pixels: the place's centre, zoom x scale, step /
// scale. Its pixel (c, r), counted as a picture's, is poster pixel (c + poster_margin(scale),
// r + poster_margin(scale)); the offsets from its centre pixel reach +-100 x scale.
ViewState poster_view(const ViewState& place, int scale);
int poster_margin(int scale);

// Consecutive rows of a poster: `rows` rows of `width` escape counts each, row by row.
struct PosterBand {
  int first_row = 0;
  int rows = 0;
  int width = 0;
  std::span<const std::uint8_t> counts;
};

// How a poster is computed: its rows on `workers` threads (the calling thread one of them), a band
// of rows at a time, so that memory stays the same at every scale.
struct PosterWork {
  ViewState place;
  int scale = 1;
  numeric::ArithmeticState arithmetic;
  int workers = 1;
};

// Computes the poster's escape counts, the same as the picture's pixel rule gives at the poster's
// view, and hands each band to `take_band`, in row order, on the calling thread, while the next band
// is computed. `stopped` is asked after every pixel, on any thread, and says true from then on once
// it has; then, or when take_band returns false, the work ends soon and the result is false. A pixel that
// would fault raises its fault here, on the calling thread, after every band before its own has been handed
// over.
bool render_poster(const PosterWork& work, const std::function<bool(const PosterBand&)>& take_band,
                   const std::function<bool()>& stopped);

// How many rows a band holds at a scale: about the same number of pixels at every scale.
int poster_band_rows(int scale);

}  // namespace velmyr::explorer
