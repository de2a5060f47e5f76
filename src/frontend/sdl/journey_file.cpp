#include "frontend/sdl/journey_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmyr::frontend {

namespace {

// The longest journey: its two first lines, then a million of the longest command line
// ("centre 199 199" and "\r\n"). A larger file is cut at its last line end within this, where the
// reader refuses it.
constexpr std::size_t kJourneyFileMaxBytes = 4096 + explorer::kJourneyMostCommands * 16;

explorer::JourneyReading refused(std::string why) { return {std::nullopt, 0, std::move(why)}; }

std::string failure(int error, std::string_view doing) {
  switch (error) {
    case ENOENT:
      return "there is no such file";
    case EACCES:
    case EPERM:
      return "there is no permission to " + std::string(doing) + " it";
    default:
      return "it cannot be " + std::string(doing == "read" ? "read" : "written") + " (" +
             std::strerror(error) + ")";
  }
}

}  // namespace

explorer::JourneyReading read_journey_file(const std::string& path) {
  // O_NONBLOCK: a named pipe or a device opens at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return refused(failure(errno, "read"));
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool directory = S_ISDIR(status.st_mode);
    ::close(fd);
    return refused(directory ? "it is a directory, not a journey" : "it is not a regular file");
  }
  std::string text(kJourneyFileMaxBytes + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return refused(failure(error, "read"));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(filled);
  if (filled > kJourneyFileMaxBytes) {
    const std::size_t last_line_end = text.rfind('\n', kJourneyFileMaxBytes - 1);
    text.resize(last_line_end == std::string::npos ? kJourneyFileMaxBytes : last_line_end + 1);
  }
  return explorer::read_journey(text);
}

JourneyRecordFile::~JourneyRecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool JourneyRecordFile::open(const std::string& path, std::string& why_not) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    why_not = errno == ENOENT ? "its directory does not exist" : failure(errno, "write");
    return false;
  }
  path_ = path;
  return true;
}

void JourneyRecordFile::write(std::string_view text) {
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string line =
          "velmyr: " + path_ + ": " + failure(n < 0 ? errno : EIO, "write") + "; the recording stops here\n";
      if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
        // Standard error is gone too: nothing more can be said.
      }
      ::close(fd_);
      fd_ = -1;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace velmyr::frontend
