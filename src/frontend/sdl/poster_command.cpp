#include "frontend/sdl/poster_command.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "explorer/palette_ramp.h"
#include "explorer/place_commands.h"
#include "explorer/poster_render.h"
#include "explorer/render_pool.h"
#include "explorer/run.h"
#include "explorer/thread_setting.h"
#include "frontend/posix/posix_console.h"
#include "frontend/posix/termination_signals.h"
#include "frontend/sdl/png_poster.h"
#include "frontend/sdl/poster_file.h"
#include "frontend/sdl/poster_progress.h"
#include "screen/indexed_screen.h"
#include "screen/run_start_end.h"

namespace velmyr::frontend {

namespace {

// A poster is made without a window: this display is never opened.
class NoDisplay : public screen::Display {
 public:
  bool open(std::string& why_not) override {
    why_not = "a poster is made without a window";
    return false;
  }
  void close() override {}
  void present(const screen::ScreenState&, std::string_view) override {}
  std::optional<screen::DisplayEvent> next_event() override { return std::nullopt; }
  void wait_event(std::uint32_t) override {}
};

// The terminal's interrupt key keeps its meaning while a poster is made: it stops the work.
class PosterConsole : public PosixConsole {
 public:
  void disable_break() override {}
  void restore_break() override {}
};

std::uint64_t now_ms() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

bool stopped_by_signal() { return pending_termination_signal() != 0; }

// The palette of a run that went straight to the place: the start's ramp at limit 15, then the limit
// keys' ramps to the place's limit.
void ramp_to_place(explorer::Run& run, const explorer::ViewState& place) {
  run.machine.screen.palette = screen::default_palette();
  explorer::ViewState& v = run.explorer.view;
  v.limit = 15;
  explorer::apply_palette_ramp(run.machine, v.limit);
  explorer::step_limit_to(run.machine, v, place.limit);
}

// The poster in the run: 0 when it is in place, kPosterFailedExitStatus after its line, or 0 when a
// signal stopped it (the caller ends by the signal).
int write_poster(explorer::Run& run, const PosterRequest& request, screen::Console& console) {
  const int side = explorer::poster_side(request.scale);
  PosterProgress progress(request.output, side, isatty(STDERR_FILENO) == 1, STDERR_FILENO);
  const auto refuse = [&](int error) {
    progress.end_line();
    console.write_diagnostic("velmyr: " + request.output + ": " + poster_failure(error));
    return kPosterFailedExitStatus;
  };
  ramp_to_place(run, request.place);
  PosterFile file;
  if (const int error = file.create(request.output); error != 0) return refuse(error);
  PosterPng png(file.stream(), side, shown_palette(run.machine.screen.palette), request.place, request.scale);
  progress.update(0, now_ms());
  if (const int error = png.begin(); error != 0) return refuse(error);
  int error = 0;
  int rows_done = 0;
  const explorer::PosterWork work{request.place, request.scale, numeric::arithmetic_state(),
                                  explorer::render_workers(run.explorer.render_pool)};
  const bool complete = explorer::render_poster(
      work,
      [&](const explorer::PosterBand& band) {
        error = png.write_rows(band.counts.data(), band.rows);
        rows_done += band.rows;
        progress.update(rows_done, now_ms());
        return error == 0;
      },
      stopped_by_signal);
  if (stopped_by_signal()) return 0;
  if (error == 0 && complete) error = png.end();
  if (error == 0 && complete) error = file.put_in_place();
  if (error != 0) return refuse(error);
  // Neither a signal nor an error stopped it, so it is complete; were it not, it stays unnamed.
  if (!complete) return kPosterFailedExitStatus;
  progress.finish(rows_done, now_ms());
  return 0;
}

}  // namespace

std::string poster_failure(int error) {
  switch (error) {
    case PosterFile::kNotRegular:
      return "it is there already and is not a regular file, so it is left as it is";
    case ENOSPC:
    case EDQUOT:
      return "its file system is full; nothing was written";
    case EACCES:
    case EPERM:
      return "there is no permission to write in its folder";
    case EROFS:
      return "its folder is on a read-only file system";
    case ENOENT:
    case ENOTDIR:
      return "its folder does not exist";
    case EISDIR:
      return "it is a directory";
    case EFBIG:
      return "the file would be larger than this process may write; nothing was written";
    default:
      return std::string("it could not be written (") + std::strerror(error) + "); nothing was written";
  }
}

int make_poster(const PosterRequest& request) {
  install_termination_handlers();
  install_interrupt_handler();
  PosterConsole console;
  NoDisplay display;
  const auto run = std::make_unique<explorer::Run>(display, console);
  int status = 0;
  const int ended = screen::exit_code_after(run->machine, [&] {
    screen::start_up(run->machine);
    explorer::apply_thread_setting(console, run->explorer.render_pool);
    status = write_poster(*run, request, console);
  });
  raise_pending_termination_signal();
  return ended == -1 ? status : ended;
}

}  // namespace velmyr::frontend
