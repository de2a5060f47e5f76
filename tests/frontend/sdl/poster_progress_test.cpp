// The poster's progress line: its words, and how it is rewritten in place on a terminal.
#include "frontend/sdl/poster_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

namespace velmyr::frontend {
namespace {

TEST(PosterProgress, LineSaysTheShareTheRateAndTheTimeLeft) {
  struct Case {
    int done, rows;
    std::uint64_t elapsed_ms;
    std::string line;
  };
  const Case cases[] = {
      {0, 12800, 0, "velmyr: p.png: 0 % of 12800 rows"},
      {0, 12800, 5000, "velmyr: p.png: 0 % of 12800 rows"},
      {10, 12800, 50, "velmyr: p.png: 0 % of 12800 rows"},
      {128, 12800, 1000, "velmyr: p.png: 1 % of 12800 rows, 128 rows/s, 1 min 39 s left"},
      {6399, 12800, 10000, "velmyr: p.png: 49 % of 12800 rows, 639 rows/s, 11 s left"},
      {100, 51200, 3000, "velmyr: p.png: 0 % of 51200 rows, 33 rows/s, 25 min 33 s left"},
      {10, 51200, 7200, "velmyr: p.png: 0 % of 51200 rows, 1 rows/s, 10 h 14 min left"},
      {200, 200, 100, "velmyr: p.png: 100 % of 200 rows, 2000 rows/s, done in 0 s"},
      {12800, 12800, 61500, "velmyr: p.png: 100 % of 12800 rows, 208 rows/s, done in 1 min 02 s"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(poster_progress_line("p.png", c.done, c.rows, c.elapsed_ms), c.line) << c.done << " " << c.elapsed_ms;
}

TEST(PosterProgress, TimeInWords) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 s"}, {59, "59 s"}, {60, "1 min 00 s"}, {3599, "59 min 59 s"}, {3600, "1 h 00 min"}, {90061, "25 h 01 min"}};
  for (const auto& [seconds, words] : cases) EXPECT_EQ(time_in_words(seconds), words) << seconds;
}

std::string read_all(int fd) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), static_cast<std::size_t>(n));
  return text;
}

// Shown at once, then at most every quarter second, rewritten from the line's start with the rest of
// the old line cleared, and ended with a line end; nothing at all off a terminal.
TEST(PosterProgress, RewritesOneLineInPlace) {
  for (const bool on_terminal : {true, false}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
      PosterProgress progress("p.png", 400, on_terminal, ends[1]);
      progress.update(0, 1000);
      progress.update(100, 1100);  // too soon
      progress.update(200, 1250);
      progress.update(300, 1400);  // too soon
      progress.finish(400, 1500);
    }
    ::close(ends[1]);
    const std::string expected = on_terminal ? "\rvelmyr: p.png: 0 % of 400 rows\x1b[K"
                                               "\rvelmyr: p.png: 50 % of 400 rows, 800 rows/s, 1 s left\x1b[K"
                                               "\rvelmyr: p.png: 100 % of 400 rows, 800 rows/s, done in 1 s\x1b[K\n"
                                             : "";
    EXPECT_EQ(read_all(ends[0]), expected);
    ::close(ends[0]);
  }
}

// Stopped before the end, the line is ended all the same, so that what follows starts afresh.
TEST(PosterProgress, AStoppedLineIsEnded) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    PosterProgress progress("p.png", 400, true, ends[1]);
    progress.update(0, 0);
  }
  ::close(ends[1]);
  EXPECT_EQ(read_all(ends[0]), "\rvelmyr: p.png: 0 % of 400 rows\x1b[K\n");
  ::close(ends[0]);
}

}  // namespace
}  // namespace velmyr::frontend
