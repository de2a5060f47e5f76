#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "explorer/command_loop.h"
#include "explorer/journey.h"
#include "explorer/place_text.h"
#include "explorer/run.h"
#include "frontend/posix/usable_processors.h"
#include "frontend/sdl/journey_export.h"
#include "support/headless_front_end.h"

namespace {

using namespace velmyr;

// A dive of `length` commands near seahorse valley at limit 120 and more: each cycle of eight pans
// across the picture, raises the limit twice and lowers it once (three whole pictures), and zooms in
// and out again (two more), so most commands draw a whole picture, as a journey's zooms and limits do.
explorer::Journey dive(std::int64_t length) {
  explorer::Journey journey;
  journey.start = *explorer::read_place(
                       "velmyr=1&re=-0.7449999833479524&im=0.11249999748542905&zoom=51200&"
                       "step=3.9062499126885086e-05&limit=120")
                       .view;
  constexpr std::string_view kCycle = "..,+-4.6,8+5-";
  for (std::int64_t i = 0; i < length; ++i) {
    if (i % 16 == 15) {
      journey.commands.push_back({explorer::JourneyCommand::Kind::press, 0,
                                  static_cast<std::int16_t>(90 + i % 20),
                                  static_cast<std::int16_t>(110 - i % 20)});
    } else {
      journey.commands.push_back(
          {explorer::JourneyCommand::Kind::key, kCycle[static_cast<std::size_t>(i) % kCycle.size()], 0, 0});
    }
  }
  return journey;
}

std::string movie_path() {
  return (std::filesystem::temp_directory_path() / ("velmyr-bench-" + std::to_string(::getpid()) + ".gif"))
      .string();
}

// The journey's pictures alone: played on all workers, each screen handed on and dropped.
void BM_JourneyPictures(benchmark::State& state) {
  const explorer::Journey journey = dive(state.range(0));
  for (auto _ : state) {
    velmyr::testing::HeadlessFrontEnd headless;
    headless.processor_count = frontend::usable_processors();
    const auto run = std::make_unique<explorer::Run>(headless, headless);
    run->explorer.start_place = journey.start;
    run->explorer.journey.playing = journey;
    run->explorer.journey.delay_ms = 0;
    run->explorer.journey.end_after_playing = true;
    std::size_t frames = 0;
    run->explorer.journey.on_frame = [&frames](const screen::ScreenState&) { ++frames; };
    explorer::run_program(*run);
    benchmark::DoNotOptimize(frames);
  }
  state.counters["frames"] = static_cast<double>(journey.commands.size() + 1);
}
BENCHMARK(BM_JourneyPictures)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole export: the same pictures, each encoded into the GIF as it is drawn.
void BM_JourneyExport(benchmark::State& state) {
  const explorer::Journey journey = dive(state.range(0));
  const std::string path = movie_path();
  for (auto _ : state) {
    if (frontend::export_journey(journey, path, 250) != 0) state.SkipWithError("the export failed");
  }
  state.counters["gif_bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_JourneyExport)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export's peak memory, in a process of its own so that the peak is the export's alone: the
// same for a journey four times as long, since each frame is written as it comes.
void BM_JourneyExportPeakMemory(benchmark::State& state) {
  const explorer::Journey journey = dive(state.range(0));
  const std::string path = movie_path();
  long peak_kb = 0;
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) _exit(frontend::export_journey(journey, path, 250));
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      state.SkipWithError("the export failed");
    peak_kb = usage.ru_maxrss;
  }
  state.counters["peak_rss_kb"] = static_cast<double>(peak_kb);
  std::filesystem::remove(path);
}
BENCHMARK(BM_JourneyExportPeakMemory)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
