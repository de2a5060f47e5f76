#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "explorer/poster_render.h"
#include "explorer/render_pool.h"
#include "explorer/view_state.h"
#include "frontend/posix/usable_processors.h"
#include "frontend/sdl/png_poster.h"
#include "numeric/fma_lanes.h"
#include "numeric/real_arithmetic.h"
#include "screen/indexed_screen.h"
#include "support/fresh_run.h"
#include "support/headless_front_end.h"

namespace {

using namespace velmyr;

// Centre -0.2 + 0i, 3 presses of "+" from the start (step 0.0025), limit 254: the whole picture lies
// inside the set, so every pixel of its posters takes 255 orbit updates, as in the worst frame.
explorer::ViewState worst_place() {
  explorer::ViewState v;
  v.centre_re = -0.2;
  v.step = explorer::kInitialStep / 8;
  v.zoom = 800;
  v.limit = 254;
  return v;
}

// A poster of the worst place on every processor the process may use, its rows compressed into a
// PNG that goes nowhere: its pixels a second (items_per_second), to set beside BM_WorstFrame's
// updates a second divided by the 255 updates of each of its pixels.
void BM_WorstPoster(benchmark::State& state, numeric::Backend backend, numeric::fma_lanes::LaneKind lanes) {
  velmyr::testing::HeadlessFrontEnd headless;
  const auto run = velmyr::testing::fresh_run(headless);
  const int scale = static_cast<int>(state.range(0));
  numeric::ArithmeticState arithmetic{backend, lanes};
  const explorer::PosterWork work{worst_place(), scale, arithmetic,
                                  explorer::render_workers_for(frontend::usable_processors())};
  const int side = explorer::poster_side(scale);
  std::FILE* nowhere = std::fopen("/dev/null", "wb");
  bool all_inside = true;
  for (auto _ : state) {
    frontend::PosterPng png(nowhere, side, frontend::ShownPalette{}, work.place, scale);
    png.begin();
    explorer::render_poster(
        work,
        [&](const explorer::PosterBand& band) {
          all_inside = all_inside && std::all_of(band.counts.begin(), band.counts.end(),
                                                 [](std::uint8_t k) { return k == 255; });
          return png.write_rows(band.counts.data(), band.rows) == 0;
        },
        [] { return false; });
    png.end();
  }
  std::fclose(nowhere);
  if (!all_inside) state.SkipWithError("a pixel of the worst place escaped");
  const double pixels = static_cast<double>(side) * side;
  state.SetItemsProcessed(static_cast<std::int64_t>(pixels) * state.iterations());
  state.counters["workers"] = work.workers;
}

// BM_WorstPoster/<backend>/<scale>/real_time, beside the worst frames' names.
const int kRegistered = [] {
  using numeric::fma_lanes::LaneKind;
  const LaneKind best = numeric::fma_lanes::best_lane_kind();
  benchmark::RegisterBenchmark("BM_WorstPoster/native", BM_WorstPoster, numeric::Backend::native, best)
      ->Arg(1)
      ->Arg(4)
      ->Arg(16)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  if (best != LaneKind::integer)
    benchmark::RegisterBenchmark("BM_WorstPoster/lane", BM_WorstPoster, numeric::Backend::software, best)
        ->Arg(1)
        ->Arg(4)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace
