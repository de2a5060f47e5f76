/*
 * Reads a saved picture into memory, up to a size limit, and passes the bytes to the PNG reader,
 * which finds the place. Trouble with the file itself comes back as a reading without a view, its
 * reason worded to follow the file's name and a colon.
 */
#include "frontend/sdl/place_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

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
  // The open descriptor is examined, not the path, so the file tested is the file read.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool directory = S_ISDIR(status.st_mode);
    ::close(fd);
    return refused(directory ? "it is a directory, not a saved picture" : "it is not a regular file");
  }
  // The extra byte lets a file over the limit show as too long instead of passing for one of
  // exactly the limit.
  std::vector<std::uint8_t> bytes(explorer::kPlacePngMaxBytes + 1);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept because close may change errno.
      const int error = errno;
      ::close(fd);
      return refused(std::string("it cannot be read (") + std::strerror(error) + ")");
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(filled);
  return explorer::read_place_png(bytes);
}

}  // namespace velmyr::frontend
