#include "frontend/sdl/journey_export.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "explorer/command_loop.h"
#include "explorer/run.h"
#include "frontend/posix/termination_signals.h"
#include "frontend/posix/usable_processors.h"
#include "frontend/sdl/gif_movie.h"
#include "numeric/message_table.h"
#include "screen/front_end.h"
#include "screen/run_start_end.h"

namespace velmyr::frontend {

namespace {

// A progress line is rewritten at most this often.
constexpr std::uint64_t kProgressIntervalMs = 100;

volatile std::sig_atomic_t the_interrupt = 0;

void on_interrupt(int signal) { the_interrupt = signal; }

// The run's front end without a window: screens go nowhere but to the movie, no user is there to
// press a key, and the console's output (a run-time error's report) is kept for the one line that
// says why the movie was not written. Its streams count as a terminal's, so that the panel is drawn
// on the screen and nothing is read from standard input. The only wait of such a run is the exit
// prompt's after a report: nobody answers it, so the window counts as closed from then on.
class ExportFrontEnd : public screen::Display, public screen::Console {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  void present(const screen::ScreenState&, std::string_view) override {}
  std::optional<screen::DisplayEvent> next_event() override {
    if (!closing_) return std::nullopt;
    closing_ = false;
    return screen::DisplayEvent{screen::DisplayEvent::Kind::close};
  }
  void wait_event(std::uint32_t) override { closing_ = true; }

  bool input_is_terminal() override { return true; }
  bool output_is_terminal() override { return true; }
  Read read_input_byte(std::uint8_t&, std::uint32_t) override { return Read::end; }
  std::optional<std::uint8_t> read_key_unechoed() override { return std::nullopt; }
  void write_output(std::string_view) override {}
  void write_diagnostic(std::string_view line) override {
    const std::string text = std::string(line) + "\n";
    if (::write(STDERR_FILENO, text.data(), text.size()) < 0) {
      // Standard error is gone: nothing can be said.
    }
  }
  std::optional<std::string> environment(const char* name) override {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  }
  void disable_break() override {}
  void restore_break() override {}
  int processors() override { return usable_processors(); }

 private:
  bool closing_ = false;
};

void say(const std::string& line) {
  if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Standard error is gone: nothing can be said.
  }
}

int interrupting_signal() {
  if (const int signal = pending_termination_signal()) return signal;
  return the_interrupt;
}

}  // namespace

int export_journey(const explorer::Journey& journey, const std::string& gif_path, std::uint32_t delay_ms) {
  // Ctrl+C ends an export in order, as the termination signals do: the unfinished file goes.
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  GifMovie movie;
  std::string why_not;
  if (!movie.start(gif_path, delay_ms, why_not)) {
    say("velmyr: " + gif_path + ": " + why_not + "\n");
    return 1;
  }
  const bool progress = ::isatty(STDERR_FILENO) == 1;
  const std::size_t frames = journey.commands.size() + 1;
  std::size_t written = 0;
  std::uint64_t last_progress_ms = 0;
  bool write_failed = false;

  ExportFrontEnd front_end;
  const auto run = std::make_unique<explorer::Run>(front_end, front_end);
  run->explorer.start_place = journey.start;
  run->explorer.journey.playing = journey;
  run->explorer.journey.delay_ms = 0;
  run->explorer.journey.end_after_playing = true;
  run->explorer.journey.on_frame = [&](const screen::ScreenState& screen) {
    if (interrupting_signal() != 0) screen::end_normally(run->machine);
    if (!movie.add_frame(screen, why_not)) {
      write_failed = true;
      screen::end_normally(run->machine);
    }
    ++written;
    const std::uint64_t now = front_end.now_ms();
    if (progress && (written == frames || now - last_progress_ms >= kProgressIntervalMs)) {
      last_progress_ms = now;
      say("\rvelmyr: " + gif_path + ": frame " + std::to_string(written) + " of " + std::to_string(frames));
    }
  };
  explorer::run_program(*run);
  if (progress && written > 0) say("\n");

  if (const int signal = interrupting_signal()) {
    movie.abandon();
    if (signal == the_interrupt) {
      std::signal(SIGINT, SIG_DFL);
      std::raise(SIGINT);
    }
    raise_pending_termination_signal();
    return 1;
  }
  if (write_failed) {
    say("velmyr: " + gif_path + ": " + why_not + "\n");
    return 1;
  }
  if (const std::uint16_t error = run->machine.lifecycle.error_number; error != 0 || written != frames) {
    movie.abandon();
    const std::string why =
        error != 0 ? "with the run-time error \"" + std::string(numeric::report_message(error)) + "\""
                   : "early";
    say("velmyr: " + gif_path + ": not written: the journey ends the run " + why + " after frame " +
        std::to_string(written) + "\n");
    return 1;
  }
  if (!movie.finish(why_not)) {
    say("velmyr: " + gif_path + ": " + why_not + "\n");
    return 1;
  }
  return 0;
}

}  // namespace velmyr::frontend
