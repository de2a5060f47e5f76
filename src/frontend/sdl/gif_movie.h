#pragma once

#include <cstdint>
#include <string>

#include "screen/indexed_screen.h"

struct GifFileType;

namespace velmyr::frontend {

// An animated GIF of whole screens, written a frame at a time (nothing of a frame is kept after it is
// written). Each frame is the 320 x 200 screen with its own 256-colour palette, the 6-bit levels
// shown as every front end shows them, so the file holds the screens without loss. The file is
// written under a temporary name beside its own and takes its name only when finished: an
// unfinished movie leaves nothing.
class GifMovie {
 public:
  GifMovie() = default;
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;
  ~GifMovie();  // an unfinished movie's temporary file goes

  // Starts the movie that will be `path`, each frame shown for `delay_ms` (in the GIF's hundredths
  // of a second) and the whole played again and again; false with why not.
  bool start(const std::string& path, std::uint32_t delay_ms, std::string& why_not);
  bool add_frame(const screen::ScreenState& screen, std::string& why_not);
  // Ends the file and gives it its name.
  bool finish(std::string& why_not);
  // Leaves nothing behind.
  void abandon();

 private:
  GifFileType* gif_ = nullptr;
  std::string path_;
  std::string temporary_path_;
  int delay_centiseconds_ = 0;
};

}  // namespace velmyr::frontend
