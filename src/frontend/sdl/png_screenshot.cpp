#include "frontend/sdl/png_screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend {

namespace {

constexpr int kLastNumber = 9999;  // four digits in the name

std::string screenshot_name(int number) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "velmyr-%04d.png", number);
  return name.data();
}

// libpng's own handlers print to standard error; here an error only has to end the write.
void stop_on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore_warning(png_structp, png_const_charp) {}

// Writes the image to `file`; false when libpng reports an error. Nothing in this frame has a
// destructor, so the longjmp out of an error skips no clean-up.
bool write_png(std::FILE* file, const std::uint8_t* pixels, const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_on_error, ignore_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screen::kScreenWidth, screen::kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, screen::kPaletteEntries);
  png_write_info(png, info);
  for (int y = 0; y < screen::kScreenHeight; ++y) png_write_row(png, pixels + y * screen::kScreenWidth);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Creates the first free velmyr-NNNN.png; -1 when none can be created. O_EXCL makes taking the name
// and creating the file one step, so no existing file is ever opened for writing.
int create_free_file(std::string& name) {
  for (int n = 1; n <= kLastNumber; ++n) {
    name = screenshot_name(n);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

std::string save_screenshot(const screen::ScreenState& screen) {
  std::array<png_color, screen::kPaletteEntries> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const screen::PaletteColour& c = screen.palette[i];
    palette[i] = {level_intensity(c.red), level_intensity(c.green), level_intensity(c.blue)};
  }
  std::string name;
  const int fd = create_free_file(name);
  if (fd < 0) return {};
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(name.c_str());
    return {};
  }
  const bool written = write_png(file, screen.memory.data(), palette.data());
  // Data still buffered is written by fclose, so its result decides too.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

}  // namespace velmyr::frontend
