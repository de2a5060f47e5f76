/*
 * Writes an animated GIF through giflib into a temporary file that is renamed to its real name at
 * the end. A movie goes through start, then add_frame for each picture, then finish. The calls
 * share the open giflib handle and the temporary name, and abandon uses these two to tell what is
 * left to close and delete.
 */
#include "frontend/sdl/gif_movie.h"

#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend {

namespace {

// A GIF's delays are 16-bit counts of hundredths of a second.
constexpr std::uint32_t kMostDelayCentiseconds = 65535;

// Write and close errors get their reason from errno, the rest from giflib's own text, which is
// null for a code it does not know.
std::string gif_failure(int error) {
  if (error == E_GIF_ERR_WRITE_FAILED || error == E_GIF_ERR_CLOSE_FAILED)
    return errno != 0 ? std::string("it cannot be written (") + std::strerror(errno) + ")"
                      : "it cannot be written";
  const char* text = GifErrorString(error);
  return std::string("it cannot be written (") + (text ? text : "GIF error") + ")";
}

// The application extension that asks a viewer to play the movie again and again.
bool put_endless_loop(GifFileType* gif) {
  static constexpr char kApplication[] = "NETSCAPE2.0";
  // Sub-block number 1, then the repeat count as 16 bits, low byte first; a count of 0 means
  // without end.
  static constexpr std::array<GifByteType, 3> kLoopForever = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, static_cast<int>(kLoopForever.size()), kLoopForever.data()) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

GifMovie::~GifMovie() { abandon(); }

bool GifMovie::start(const std::string& path, std::uint32_t delay_ms, std::string& why_not) {
  path_ = path;
  // Rounds to the nearest hundredth of a second: 25 ms gives 30 / 10 = 3, while 4 ms gives 9 / 10
  // = 0.
  delay_centiseconds_ =
      static_cast<int>(std::min<std::uint32_t>((delay_ms + 5) / 10, kMostDelayCentiseconds));
  // Keeping the temporary file in the target's directory lets the final rename stay within one
  // file system.
  std::string name = path + ".XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    why_not = errno == ENOENT ? "its directory does not exist"
                              : std::string("it cannot be written (") + std::strerror(errno) + ")";
    return false;
  }
  temporary_path_ = name;
  // mkstemp makes the file for its owner alone; the movie gets the mode of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  int error = 0;
  // Once this succeeds the descriptor belongs to gif_ and is closed with it; only on failure is it
  // closed by hand.
  gif_ = EGifOpenFileHandle(fd, &error);
  if (!gif_) {
    ::close(fd);
    why_not = gif_failure(error);
    abandon();
    return false;
  }
  // Extension blocks, used here for the loop and the delays, belong to the 89a version of the
  // format.
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, screen::kScreenWidth, screen::kScreenHeight, 8, 0, nullptr) != GIF_OK ||
      !put_endless_loop(gif_)) {
    why_not = gif_failure(gif_->Error);
    abandon();
    return false;
  }
  return true;
}

bool GifMovie::add_frame(const screen::ScreenState& screen, std::string& why_not) {
  const ShownPalette palette = shown_palette(screen.palette);
  std::array<GifColorType, screen::kPaletteEntries> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  ColorMapObject* map = GifMakeMapObject(screen::kPaletteEntries, colours.data());
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_centiseconds_;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  bool written =
      map && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) == GIF_OK &&
      EGifPutImageDesc(gif_, 0, 0, screen::kScreenWidth, screen::kScreenHeight, false, map) == GIF_OK;
  // giflib takes a row it may not write to as a pointer to writable bytes.
  std::array<GifPixelType, screen::kScreenWidth> row{};
  for (int y = 0; written && y < screen::kScreenHeight; ++y) {
    std::memcpy(row.data(), screen.memory.data() + y * screen::kScreenWidth, row.size());
    written = EGifPutLine(gif_, row.data(), screen::kScreenWidth) == GIF_OK;
  }
  // giflib keeps its own copy of the map in the image descriptor, so this one is freed whether or
  // not the frame was written.
  GifFreeMapObject(map);
  if (!written) why_not = gif_failure(gif_->Error);
  return written;
}

bool GifMovie::finish(std::string& why_not) {
  // Cleared so that gif_failure cannot report a stale reason from an earlier call.
  errno = 0;
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // Dropped before the result is looked at, so that abandon does not close the handle a second
  // time.
  gif_ = nullptr;
  if (closed != GIF_OK) {
    why_not = gif_failure(error);
    abandon();
    return false;
  }
  if (::rename(temporary_path_.c_str(), path_.c_str()) != 0) {
    why_not = std::string("it cannot be written (") + std::strerror(errno) + ")";
    abandon();
    return false;
  }
  // With no temporary name left, the destructor's abandon has nothing to delete.
  temporary_path_.clear();
  return true;
}

void GifMovie::abandon() {
  if (gif_) {
    int error = 0;
    EGifCloseFile(gif_, &error);
    gif_ = nullptr;
  }
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
  temporary_path_.clear();
}

}  // namespace velmyr::frontend
