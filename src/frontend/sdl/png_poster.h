#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "explorer/view_state.h"
#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend {

// A poster carries its scale in a text chunk under this keyword, beside the place's two chunks.
inline constexpr const char* kScaleKeyword = "velmyr-scale";

// The poster's description for a person: the place's, and the poster's scale and size.
std::string poster_description(const explorer::ViewState& place, int scale);

// A poster's PNG, written row by row to `file` as the rows come: an 8-bit indexed image `side`
// pixels square with `palette`, and the place's, the scale's and the description's text chunks
// before the image data. Each call returns 0, or the errno of the write that failed (EIO when libpng
// failed for another reason); after a failure nothing more is written.
class PosterPng {
 public:
  PosterPng(std::FILE* file, int side, const ShownPalette& palette, const explorer::ViewState& place, int scale);
  ~PosterPng();
  PosterPng(const PosterPng&) = delete;
  PosterPng& operator=(const PosterPng&) = delete;

  // The header, palette and text chunks.
  int begin();
  // `rows` rows of `side` escape counts each, row by row.
  int write_rows(const std::uint8_t* counts, int rows);
  // The end of the image; `file` is flushed but not closed.
  int end();

 private:
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace velmyr::frontend
