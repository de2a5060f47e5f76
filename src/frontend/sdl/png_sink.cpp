/*
 * Connects libpng to a stdio stream and turns its errors into a longjmp. The write and flush
 * callbacks find their PngSink through libpng's io pointer and store the errno there before
 * raising the error, so the code that set the jump target can read the cause afterwards.
 */
#include "frontend/sdl/png_sink.h"

#include <cerrno>

namespace velmyr::frontend {

namespace {

// libpng's own handlers print to standard error; here an error only has to end the write.
void stop_on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore_warning(png_structp, png_const_charp) {}

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  // Cleared first, so that a value left by an earlier call is not taken for this failure's cause;
  // if it is still zero, EIO stands in.
  errno = 0;
  if (std::fwrite(data, 1, length, sink->file) != length) {
    sink->error = errno != 0 ? errno : EIO;
    // png_error does not return, so the errno has to be stored before it.
    png_error(png, "write failed");
  }
}

void flush_bytes(png_structp png) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fflush(sink->file) != 0) {
    sink->error = errno != 0 ? errno : EIO;
    png_error(png, "flush failed");
  }
}

}  // namespace

png_structp make_png_writer(PngSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_on_error, ignore_warning);
  // The sink's address is kept, not a copy, so the sink must outlive the write structure.
  if (png != nullptr) png_set_write_fn(png, &sink, write_bytes, flush_bytes);
  return png;
}

std::array<png_color, screen::kPaletteEntries> png_palette(const ShownPalette& shown) {
  std::array<png_color, screen::kPaletteEntries> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = {shown[i].red, shown[i].green, shown[i].blue};
  return palette;
}

}  // namespace velmyr::frontend
