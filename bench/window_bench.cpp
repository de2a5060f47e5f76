#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <string>

#include "explorer/render_pool.h"
#include "explorer/renderers.h"
#include "explorer/run.h"
#include "explorer/view_state.h"
#include "frontend/posix/posix_console.h"
#include "frontend/sdl/sdl_display.h"
#include "numeric/real_arithmetic.h"
#include "screen/display_refresh.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"
#include "support/headless_front_end.h"
#include "support/worst_view.h"

namespace {

using namespace velmyr;

// The worst frame: limit 254 at centre -0.2 + 0i with step 2^-9, where every pixel lies inside the
// set (40,000 x 255 orbit updates), drawn through the real refresh path of the core: a key poll per
// pixel, the display's events taken in every millisecond and the screen presented every 16 ms. The
// console is the real one, so the refresh timer runs on the real clock for both displays.
void set_worst_view(explorer::Run& run) {
  screen::set_screen_mode(run.machine, 13);
  run.explorer.view = velmyr::testing::kWorstView;
  numeric::arithmetic_state().backend = numeric::Backend::native;
}

// The argument is the number of render workers, 0 for one per processor the process may use, as
// for the headless worst frames. Timed on the wall clock: the workers and the display thread do the
// work.
void render_worst_frames(benchmark::State& state, screen::Display& display) {
  frontend::PosixConsole console;
  const auto program = std::make_unique<explorer::Run>(display, console);
  set_worst_view(*program);
  const int asked = static_cast<int>(state.range(0));
  explorer::set_render_workers(program->explorer.render_pool,
                               asked == 0 ? explorer::render_workers_for(console.processors()) : asked);
  for (auto _ : state) explorer::render_frame(program->explorer);
  display.close();
}

// The SDL window on SDL's offscreen video driver: real conversions, uploads and presents, no window
// system.
void BM_WorstFrameWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  frontend::PosixConsole console;
  const std::unique_ptr<screen::Display> display = frontend::make_sdl_display(console);
  std::string why_not;
  if (!display->open(why_not)) {
    state.SkipWithError(("no offscreen window: " + why_not).c_str());
    return;
  }
  display->close();
  render_worst_frames(state, *display);
}
BENCHMARK(BM_WorstFrameWindow)
    ->Name("BM_WorstFrameWindow/native")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same frame on the headless front end, which keeps the screen in memory: the yardstick.
void BM_WorstFrameHeadless(benchmark::State& state) {
  velmyr::testing::HeadlessFrontEnd headless;
  headless.close_when_script_ends = false;
  render_worst_frames(state, headless);
}
BENCHMARK(BM_WorstFrameHeadless)
    ->Name("BM_WorstFrameHeadless/native")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
