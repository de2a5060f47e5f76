#include "frontend/sdl/png_screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string_view>
#include <utility>

#include "explorer/place_png.h"
#include "explorer/place_text.h"
#include "frontend/shared/palette_levels.h"
#include "frontend/sdl/png_sink.h"

namespace velmyr::frontend {

namespace {

constexpr int kLastNumber = 9999;  // four digits in the name

std::string screenshot_name(int number) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "velmyr-%04d.png", number);
  return name.data();
}

// The text chunks of a saved picture: the place's description and its text, under the keywords that
// the place reader looks for. The strings live with the caller through the write.
struct PlaceTexts {
  std::string description;
  std::string place;
};

// Writes the image to `sink`; false when libpng reports an error. Nothing in this frame has a
// destructor, so the longjmp out of an error skips no clean-up.
bool write_png(PngSink& sink, const std::uint8_t* pixels, const png_color* palette, const PlaceTexts* texts) {
  png_structp png = make_png_writer(sink);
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
  png_set_IHDR(png, info, screen::kScreenWidth, screen::kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, screen::kPaletteEntries);
  if (texts != nullptr) {
    std::array<png_text, 2> chunks{};
    const std::array<std::pair<std::string_view, const std::string*>, 2> entries = {
        {{explorer::kDescriptionKeyword, &texts->description}, {explorer::kPlaceKeyword, &texts->place}}};
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
      chunks[i].key = const_cast<char*>(entries[i].first.data());
      chunks[i].text = const_cast<char*>(entries[i].second->c_str());
      chunks[i].text_length = entries[i].second->size();
    }
    png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
  }
  png_write_info(png, info);
  for (int y = 0; y < screen::kScreenHeight; ++y) png_write_row(png, pixels + y * screen::kScreenWidth);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Creates the first free velmyr-NNNN.png: its descriptor, or -1 with the failure said. O_EXCL makes
// taking the name and creating the file one step, so no existing file is ever opened for writing.
int create_free_file(std::string& name, std::string& failure) {
  for (int n = 1; n <= kLastNumber; ++n) {
    name = screenshot_name(n);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      failure = screenshot_failure(errno);
      return -1;
    }
  }
  failure = "every name from " + screenshot_name(1) + " to " + screenshot_name(kLastNumber) +
            " is taken in the current directory";
  return -1;
}

}  // namespace

std::string screenshot_failure(int error) {
  switch (error) {
    case EROFS:
      return "the current directory is on a read-only file system";
    case ENOSPC:
    case EDQUOT:
      return "the file system of the current directory is full";
    case EACCES:
    case EPERM:
      return "there is no permission to create files in the current directory";
    case ENOENT:
      return "the current directory no longer exists";
    default:
      return std::string("writing in the current directory failed (") + std::strerror(error) + ")";
  }
}

int write_screenshot_png(std::FILE* file, const screen::ScreenState& screen, const std::string& place_text) {
  const std::array<png_color, screen::kPaletteEntries> palette = png_palette(shown_palette(screen.palette));
  PlaceTexts texts;
  const explorer::PlaceReading place = explorer::read_place(place_text);
  if (place.view) texts = {explorer::place_description(*place.view), explorer::place_text(*place.view)};
  PngSink sink{file, 0};
  const bool written = write_png(sink, screen.memory.data(), palette.data(), place.view ? &texts : nullptr);
  if (written && std::fflush(file) != 0) return errno != 0 ? errno : EIO;
  if (!written) return sink.error != 0 ? sink.error : EIO;
  return 0;
}

ScreenshotResult save_screenshot(const screen::ScreenState& screen, const std::string& place_text) {
  std::string name, failure;
  const int fd = create_free_file(name, failure);
  if (fd < 0) return {{}, failure};
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    return {{}, screenshot_failure(error)};
  }
  int error = write_screenshot_png(file, screen, place_text);
  // Data still buffered is written by fclose, so its result decides too.
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error != 0) {
    ::unlink(name.c_str());
    return {{}, screenshot_failure(error)};
  }
  return {name, {}};
}

}  // namespace velmyr::frontend
