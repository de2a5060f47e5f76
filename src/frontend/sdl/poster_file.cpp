/*
 * Builds a file under a temporary name beside its target and renames it over the target once its
 * data is complete. create() must succeed before stream() is used or put_in_place() is called. A
 * non-empty temporary_ means that there is a file to remove, and the destructor acts on that.
 */
#include "frontend/sdl/poster_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmyr::frontend {

namespace {

// The target's folder with its slash ("" for the current one), and its own name.
std::pair<std::string, std::string> folder_and_name(const std::string& path) {
  // "out/a.png" gives "out/" and "a.png"; keeping the slash lets the parts be joined again as they
  // are.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

int PosterFile::create(const std::string& target) {
  target_ = target;
  struct stat status {};
  // lstat looks at a link itself, not at what it points to, so a link is refused too. A missing
  // target passes.
  if (::lstat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return kNotRegular;
  const auto [folder, name] = folder_and_name(target);
  // A hidden name that says whose it is; O_EXCL never opens a file that is there already.
  for (int attempt = 0;; ++attempt) {
    // For "out/a.png" in process 42 the first try is "out/.a.png.42-0.part".
    temporary_ = folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A taken name leads to the next number, up to attempt 100; after that EEXIST is returned like
    // other errors.
    if (fd < 0 && errno == EEXIST && attempt < 100) continue;
    if (fd < 0) {
      const int error = errno;
      // No file was created under this name, so the destructor must not unlink it.
      temporary_.clear();
      return error;
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ != nullptr) return 0;
    const int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return error;
  }
}

int PosterFile::put_in_place() {
  errno = 0;
  int error = std::fflush(stream_) != 0 ? errno : 0;
  // EINVAL means that this kind of file cannot be synced, which does not count as a failure.
  if (error == 0 && ::fsync(::fileno(stream_)) != 0 && errno != EINVAL) error = errno;
  errno = 0;
  if (std::fclose(stream_) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  // fclose ends the stream even when it fails, so the destructor must not close it again.
  stream_ = nullptr;
  if (error != 0) return error;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  // The name no longer belongs to a temporary file. When the rename fails it is kept, and the
  // destructor removes the file.
  temporary_.clear();
  return 0;
}

PosterFile::~PosterFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

}  // namespace velmyr::frontend
