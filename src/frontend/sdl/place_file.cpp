/*
 * Gets a place out of a PNG on disk in stages: open, check the file's type, check its size, map
 * it, and hand the bytes to explorer::read_place_png. Each stage that fails ends the work with a
 * reading that holds no place but a reason in words. Every return after a successful open has
 * closed the descriptor first.
 */
#include "frontend/sdl/place_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdint>
#include <cstring>
#include <span>

#include "explorer/place_png.h"

namespace velmyr::frontend {

namespace {

explorer::PlaceReading refused(std::string why) { return {std::nullopt, std::move(why)}; }

std::string open_failure(int error) {
  switch (error) {
    case ENOENT:
      return "there is no such file";
    case EACCES:
    case EPERM:
      return "there is no permission to read it";
    default:
      return std::string("it cannot be read (") + std::strerror(error) + ")";
  }
}

}  // namespace

explorer::PlaceReading read_place_file(const std::string& path) {
  // O_NONBLOCK: a named pipe or a device opens at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return refused(open_failure(errno));
  struct stat status {};
  // Opening a directory for reading succeeds, so it is caught here and not by open_failure. The
  // status starts zeroed: if fstat fails, S_ISDIR is false and the second message is given.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool directory = S_ISDIR(status.st_mode);
    ::close(fd);
    return refused(directory ? "it is a directory, not a saved picture" : "it is not a regular file");
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  // Tested before the mapping, so an oversized file is refused on its length alone, without a look
  // at its contents.
  if (std::string too_large = explorer::png_size_refusal(size, explorer::kPosterPngMaxBytes); !too_large.empty()) {
    ::close(fd);
    return refused(std::move(too_large));
  }
  // mmap refuses a length of zero, so an empty file goes to the PNG reader as an empty span and
  // gets that reader's answer.
  if (size == 0) {
    ::close(fd);
    return explorer::read_place_png({}, explorer::kPosterPngMaxBytes);
  }
  // Mapped, not read: a poster may be gigabytes, of which only the chunks' checks touch each page once.
  void* const mapped = size <= SIZE_MAX ? ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0)
                                        : MAP_FAILED;
  // Kept before close(), which may change errno. The mapping itself stays valid after the
  // descriptor is closed.
  const int error = errno;
  ::close(fd);
  if (mapped == MAP_FAILED) return refused(std::string("it cannot be read (") + std::strerror(error) + ")");
  ::madvise(mapped, static_cast<std::size_t>(size), MADV_SEQUENTIAL);
  explorer::PlaceReading reading = explorer::read_place_png(
      std::span(static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(size)), explorer::kPosterPngMaxBytes);
  ::munmap(mapped, static_cast<std::size_t>(size));
  return reading;
}

}  // namespace velmyr::frontend
