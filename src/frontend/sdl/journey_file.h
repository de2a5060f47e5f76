#pragma once

#include <string>
#include <string_view>

#include "explorer/journey_text.h"

namespace velmyr::frontend {

// The journey in the file at `path`, or why there is none: the file is missing, unreadable, not a
// regular file, or its text is refused (explorer::read_journey). Reads at most a little more than
// the longest journey's text.
explorer::JourneyReading read_journey_file(const std::string& path);

// The file a run records its journey in: each line written goes out to the file at once, so the
// journey in it is whole after every command.
class JourneyRecordFile {
 public:
  JourneyRecordFile() = default;
  JourneyRecordFile(const JourneyRecordFile&) = delete;
  JourneyRecordFile& operator=(const JourneyRecordFile&) = delete;
  ~JourneyRecordFile();
  // Creates (or empties) the file; false with why not.
  bool open(const std::string& path, std::string& why_not);
  // Writes `text`; the first write that fails is said once on standard error, and the recording stops.
  void write(std::string_view text);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace velmyr::frontend
