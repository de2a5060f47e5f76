/*
 * Writes a poster as an indexed PNG through libpng, in the order begin, write_rows as often as
 * needed, end. The constructor prepares everything that allocates, and the steps then share one
 * Writer that holds the libpng structures, the sink and the texts. An error inside libpng jumps
 * back to the step that was called, which marks the Writer as failed and returns an errno; later
 * steps see the mark and leave libpng alone.
 */
#include "frontend/sdl/png_poster.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>

#include "explorer/place_png.h"
#include "explorer/place_text.h"
#include "frontend/sdl/png_sink.h"

namespace velmyr::frontend {

// At scale 4 the side is 200 * 4, so the text ends with "4 times the detail of the explorer's
// picture, 800 x 800 pixels."
std::string poster_description(const explorer::ViewState& place, int scale) {
  const std::string side = std::to_string(200 * scale);
  return explorer::place_description(place) + " This poster shows it with " + std::to_string(scale) +
         " times the detail of the explorer's picture, " + side + " x " + side + " pixels.";
}

// The write's state; each step runs in a frame with nothing to destroy, so that libpng's longjmp out
// of an error skips no clean-up.
struct PosterPng::Writer {
  // libpng keeps this member's address as its output pointer, so the Writer must stay where it is
  // for as long as png exists.
  PngSink sink;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int side = 0;
  bool failed = false;
  std::array<png_color, screen::kPaletteEntries> palette{};
  // Held here and not in begin(), whose frame a longjmp may leave without running destructors.
  std::string description, place_text, scale_text;

  // The sink's error is set when a write or flush failed; zero means that libpng stopped for a
  // reason of its own, reported as EIO.
  int failure() {
    failed = true;
    return sink.error != 0 ? sink.error : EIO;
  }
};

PosterPng::PosterPng(std::FILE* file, int side, const ShownPalette& palette, const explorer::ViewState& place,
                     int scale)
    : writer_(std::make_unique<Writer>()) {
  Writer& w = *writer_;
  w.sink = {file, 0};
  w.side = side;
  w.palette = png_palette(palette);
  w.description = poster_description(place, scale);
  w.place_text = explorer::place_text(place);
  w.scale_text = std::to_string(scale);
  w.png = make_png_writer(w.sink);
  if (w.png != nullptr) w.info = png_create_info_struct(w.png);
  // Covers both failures, since info also stays null when png could not be made. The constructor
  // reports nothing; begin() returns the error.
  if (w.info == nullptr) w.failed = true;
}

PosterPng::~PosterPng() {
  if (writer_->png != nullptr) png_destroy_write_struct(&writer_->png, writer_->info ? &writer_->info : nullptr);
}

int PosterPng::begin() {
  Writer& w = *writer_;
  if (w.failed) return w.failure();
  // A jump target is valid only while the function that called setjmp is still running, so each
  // step sets its own before it calls libpng.
  if (setjmp(png_jmpbuf(w.png))) return w.failure();
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(w.side), static_cast<png_uint_32>(w.side), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(w.png, w.info, w.palette.data(), screen::kPaletteEntries);
  std::array<png_text, 3> chunks{};
  const std::array<std::pair<const char*, const std::string*>, 3> entries = {{
      {explorer::kDescriptionKeyword.data(), &w.description},
      {explorer::kPlaceKeyword.data(), &w.place_text},
      {kScaleKeyword, &w.scale_text},
  }};
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    chunks[i].key = const_cast<char*>(entries[i].first);
    chunks[i].text = const_cast<char*>(entries[i].second->c_str());
    chunks[i].text_length = entries[i].second->size();
  }
  // The texts must be set before png_write_info, which writes them out ahead of the image data.
  png_set_text(w.png, w.info, chunks.data(), static_cast<int>(chunks.size()));
  png_write_info(w.png, w.info);
  return 0;
}

int PosterPng::write_rows(const std::uint8_t* counts, int rows) {
  Writer& w = *writer_;
  if (w.failed) return w.failure();
  if (setjmp(png_jmpbuf(w.png))) return w.failure();
  // One byte is one pixel, so rows lie `side` bytes apart: with side 400, row 2 starts at byte
  // 800. The counts go out unchanged as palette indexes.
  for (int y = 0; y < rows; ++y)
    png_write_row(w.png, counts + static_cast<std::size_t>(y) * static_cast<std::size_t>(w.side));
  return 0;
}

int PosterPng::end() {
  Writer& w = *writer_;
  if (w.failed) return w.failure();
  if (setjmp(png_jmpbuf(w.png))) return w.failure();
  png_write_end(w.png, nullptr);
  errno = 0;
  // Bytes that fwrite accepted may still sit in the stream's buffer, so a full disk may show up
  // only at this flush.
  if (std::fflush(w.sink.file) != 0) {
    w.sink.error = errno != 0 ? errno : EIO;
    return w.failure();
  }
  return 0;
}

}  // namespace velmyr::frontend
