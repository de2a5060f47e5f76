#pragma once

#include <cstdio>
#include <string>

namespace velmyr::frontend {

// A poster's file while it is written: a new file beside the target, in the same folder, so that
// the rename that puts it in place is one step; removed unless it was put in place.
class PosterFile {
 public:
  PosterFile() = default;
  ~PosterFile();
  PosterFile(const PosterFile&) = delete;
  PosterFile& operator=(const PosterFile&) = delete;

  // Creates the temporary file for `target`; 0, or an errno, or kNotRegular when the target exists
  // and is not a regular file (a directory, a device, a pipe, a link).
  static constexpr int kNotRegular = -1;
  int create(const std::string& target);
  std::FILE* stream() const { return stream_; }
  // Closes the file, its data on the disk, and renames it to the target; 0 or an errno.
  int put_in_place();

  const std::string& temporary_name() const { return temporary_; }

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

}  // namespace velmyr::frontend
