#pragma once

#include <cstdint>
#include <string>

namespace velmyr::frontend {

// The poster's progress line, without its line end: the share of rows written, the rows a second so
// far, and the time left at that rate, e.g.
//   velmyr: sky.png: 42 % of 12800 rows, 310 rows/s, 24 s left
// The time left is said once the rate is known (a row written, a tenth of a second gone); at the
// end, the time it took instead.
std::string poster_progress_line(const std::string& name, int rows_done, int rows, std::uint64_t elapsed_ms);

// A time in whole units for a person: "7 s", "3 min 05 s", "2 h 14 min".
std::string time_in_words(std::uint64_t seconds);

// Keeps the progress line on a terminal up to date, rewriting it in place at most every
// kProgressIntervalMs; writes nothing at all when `on_terminal` is false.
class PosterProgress {
 public:
  static constexpr std::uint64_t kProgressIntervalMs = 250;
  PosterProgress(std::string name, int rows, bool on_terminal, int fd);
  // Ends a line left shown (the work was stopped), so that what follows starts on a line of its own.
  ~PosterProgress();
  PosterProgress(const PosterProgress&) = delete;
  PosterProgress& operator=(const PosterProgress&) = delete;
  // `rows_done` rows are written, `now_ms` on a monotonic clock.
  void update(int rows_done, std::uint64_t now_ms);
  // The last state on the line, and the line ended, so that what follows starts on a line of its own.
  void finish(int rows_done, std::uint64_t now_ms);
  // The line ended as it stands (before a line that says why the work stopped).
  void end_line();

 private:
  void show(int rows_done, std::uint64_t now_ms);
  std::string name_;
  int rows_;
  bool on_terminal_;
  int fd_;
  std::uint64_t start_ms_ = 0;
  std::uint64_t shown_ms_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace velmyr::frontend
