/*
 * Formats a job's progress as one line of text and keeps that line current through a file
 * descriptor. The text depends only on the rows and the elapsed time, while the class holds the
 * clock readings and the line's state. The first update starts the clock, later ones redraw once
 * the interval has passed, and finish draws regardless of it before ending the line.
 */
#include "frontend/sdl/poster_progress.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velmyr::frontend {

namespace {

// The rate is a guess until this much time has gone.
constexpr std::uint64_t kRateKnownMs = 100;

// A short write goes on from where it stopped and an interrupted one is retried; on other failures
// the rest of the text is dropped and the caller isn't told.
void write_all(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::string two_digits(std::uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string time_in_words(std::uint64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min " + two_digits(seconds % 60) + " s";
  return std::to_string(seconds / 3600) + " h " + two_digits(seconds / 60 % 60) + " min";
}

std::string poster_progress_line(const std::string& name, int rows_done, int rows, std::uint64_t elapsed_ms) {
  const auto done = static_cast<std::uint64_t>(rows_done), all = static_cast<std::uint64_t>(rows);
  // Zero rows count as 100 %, which avoids a division by zero. The share is rounded down, so 12799
  // of 12800 rows still gives 99 %.
  std::string line = "velmyr: " + name + ": " + std::to_string(all == 0 ? 100 : done * 100 / all) + " % of " +
                     std::to_string(rows) + " rows";
  // Past this point done and elapsed_ms, the divisors below, are both nonzero.
  if (done == 0 || elapsed_ms < kRateKnownMs) return line;
  // Whole rows a second, and the seconds left rounded up, from the mean rate so far.
  line += ", " + std::to_string(done * 1000 / elapsed_ms) + " rows/s";
  if (done >= all) return line + ", done in " + time_in_words((elapsed_ms + 500) / 1000);
  // With 300 of 1200 rows done in 2000 ms, 900 * 2000 / 300 gives 6000 ms, so "6 s left". The
  // return above keeps all - done from wrapping below zero.
  const std::uint64_t left_ms = (all - done) * elapsed_ms / done;
  return line + ", " + time_in_words((left_ms + 999) / 1000) + " left";
}

PosterProgress::PosterProgress(std::string name, int rows, bool on_terminal, int fd)
    : name_(std::move(name)), rows_(rows), on_terminal_(on_terminal), fd_(fd) {}

void PosterProgress::show(int rows_done, std::uint64_t now_ms) {
  // Back to the line's start, the line, and the rest of the old line cleared.
  write_all(fd_, "\r" + poster_progress_line(name_, rows_done, rows_, now_ms - start_ms_) + "\x1b[K");
  shown_ms_ = now_ms;
}

void PosterProgress::update(int rows_done, std::uint64_t now_ms) {
  if (!on_terminal_) return;
  if (!started_) {
    started_ = true;
    start_ms_ = now_ms;
    show(rows_done, now_ms);
    return;
  }
  if (now_ms - shown_ms_ >= kProgressIntervalMs) show(rows_done, now_ms);
}

void PosterProgress::finish(int rows_done, std::uint64_t now_ms) {
  if (!on_terminal_ || !started_ || ended_) return;
  show(rows_done, now_ms);
  end_line();
}

void PosterProgress::end_line() {
  // No line end is written if no line was shown, and the destructor adds no second one after
  // finish.
  if (!on_terminal_ || !started_ || ended_) return;
  write_all(fd_, "\n");
  ended_ = true;
}

PosterProgress::~PosterProgress() { end_line(); }

}  // namespace velmyr::frontend
