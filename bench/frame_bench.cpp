#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "explorer/render_pool.h"
#include "explorer/renderers.h"
#include "explorer/run.h"
#include "explorer/view_state.h"
#include "frontend/posix/usable_processors.h"
#include "numeric/fma_lanes.h"
#include "numeric/real_arithmetic.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"
#include "support/fresh_run.h"
#include "support/headless_front_end.h"
#include "support/key_at_poll.h"
#include "support/worst_view.h"

namespace {

using namespace velmyr;

// A fresh run on a headless front end, in graphics mode; the run ends with the benchmark.
struct BenchRun {
  velmyr::testing::HeadlessFrontEnd headless;
  std::unique_ptr<explorer::Run> program = velmyr::testing::fresh_run(headless);
  BenchRun() { screen::set_screen_mode(program->machine, 13); }
  explorer::Explorer& explorer() const { return program->explorer; }
};

using velmyr::testing::kWorstFrameUpdates;
using velmyr::testing::kWorstView;

void set_worst_view(explorer::ViewState& v, numeric::Backend arithmetic) {
  v = kWorstView;
  numeric::arithmetic_state().backend = arithmetic;
}

// The benchmark's argument as a number of workers; 0 stands for one per processor the process may
// use, as a run takes them.
int workers_of(const benchmark::State& state) {
  const int asked = static_cast<int>(state.range(0));
  return asked == 0 ? explorer::render_workers_for(frontend::usable_processors()) : asked;
}

// The arithmetic a benchmark measures: a backend, and for the software backend the form of its
// lanes (the integer arithmetic itself, or lanes this processor has).
struct Measured {
  numeric::Backend backend;
  numeric::fma_lanes::LaneKind lanes;
};

void BM_WorstFrame(benchmark::State& state, Measured arithmetic) {
  const BenchRun bench;
  set_worst_view(bench.explorer().view, arithmetic.backend);
  numeric::arithmetic_state().lanes = arithmetic.lanes;
  explorer::set_render_workers(bench.explorer().render_pool, workers_of(state));
  for (auto _ : state) explorer::render_frame(bench.explorer());
  state.counters["workers"] = workers_of(state);
  state.counters["updates/s"] = benchmark::Counter(
      kWorstFrameUpdates * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The start view (limit 15), the frame a run begins with.
void BM_StartFrame(benchmark::State& state) {
  const BenchRun bench;
  numeric::arithmetic_state().backend = numeric::Backend::native;
  explorer::set_render_workers(bench.explorer().render_pool, workers_of(state));
  for (auto _ : state) explorer::render_frame(bench.explorer());
}

// A worst frame stopped by a key at the first pixel of its second piece (the first that the workers
// compute), until the pool is at rest again: how soon the workers' first pixels come and how soon
// they drop the rest.
void BM_KeyStopsWorstFrame(benchmark::State& state, Measured arithmetic) {
  BenchRun bench;
  set_worst_view(bench.explorer().view, arithmetic.backend);
  numeric::arithmetic_state().lanes = arithmetic.lanes;
  explorer::set_render_workers(bench.explorer().render_pool, workers_of(state));
  const std::uint64_t first_pixel_of_second_piece =
      static_cast<std::uint64_t>(explorer::frame_piece(1).column) + 1;
  for (auto _ : state) {
    velmyr::testing::key_at_poll(bench.headless, bench.program->machine.keyboard, first_pixel_of_second_piece,
                                 {'x', 0x2D});
    explorer::render_frame(bench.explorer());
    explorer::wait_for_rest(bench.explorer().render_pool);
  }
}

// The same 40,000 pixels with a plain one-thread binary64 escape loop and product squares: the
// yardstick.
void BM_PlainBinary64Loop(benchmark::State& state) {
  const BenchRun bench;
  const double centre_re = kWorstView.centre_re, centre_im = kWorstView.centre_im, step = kWorstView.step;
  const int limit = kWorstView.limit;
  for (auto _ : state) {
    unsigned sum = 0;
    for (int r = 0; r < 200; ++r) {
      for (int c = 0; c < 200; ++c) {
        const double ci = (r - 100) * step + centre_im;
        const double cr = (c - 100) * step + centre_re;
        double zr = cr, zi = ci;
        int k = 0;
        for (;;) {
          const double t = zr;
          zr = zr * zr - zi * zi + cr;
          zi = t * zi * 2.0 + ci;
          ++k;
          if (zr * zr + zi * zi >= 4.0 || k == limit + 1) break;
        }
        sum += static_cast<unsigned>(k);
        bench.program->machine.screen.memory[static_cast<std::size_t>(r * 320 + c)] =
            static_cast<std::uint8_t>(k);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainBinary64Loop)->Unit(benchmark::kMillisecond);

// The arithmetic of the worst frames, by the name their benchmarks carry: software is the integer
// arithmetic, lane the fastest lanes this processor has and split the fastest with split products
// (each left out where it has none).
const std::vector<std::pair<const char*, Measured>> kFrameBackends = [] {
  using numeric::fma_lanes::LaneKind;
  const LaneKind best = numeric::fma_lanes::best_lane_kind();
  const LaneKind split = numeric::fma_lanes::best_split_lane_kind();
  std::vector<std::pair<const char*, Measured>> backends{
      {"native", {numeric::Backend::native, best}},
      {"software", {numeric::Backend::software, LaneKind::integer}},
  };
  if (best != LaneKind::integer) backends.push_back({"lane", {numeric::Backend::software, best}});
  if (split != LaneKind::integer) backends.push_back({"split", {numeric::Backend::software, split}});
  return backends;
}();

// Names a script can find: BM_WorstFrame/<backend>/<workers>/real_time, workers 0 for all the
// processors the process may use. Every frame benchmark is timed on the wall clock, since workers do
// the work while the explorer's thread mostly waits.
const int kRegistered = [] {
  for (const auto& [name, arithmetic] : kFrameBackends) {
    benchmark::RegisterBenchmark((std::string("BM_WorstFrame/") + name).c_str(), BM_WorstFrame, arithmetic)
        ->Arg(1)
        ->Arg(2)
        ->Arg(4)
        ->Arg(8)
        ->Arg(0)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_KeyStopsWorstFrame/") + name).c_str(),
                                 BM_KeyStopsWorstFrame, arithmetic)
        ->Arg(1)
        ->Arg(2)
        ->Arg(0)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
  }
  // The SSE2 lanes, where the processor has wider split lanes too: what x86 processors without AVX
  // and the i686 build get.
  using numeric::fma_lanes::LaneKind;
  if (numeric::fma_lanes::best_split_lane_kind() != LaneKind::sse2 &&
      numeric::fma_lanes::advance_of(LaneKind::sse2) != nullptr) {
    benchmark::RegisterBenchmark("BM_WorstFrame/sse2", BM_WorstFrame, Measured{numeric::Backend::software, LaneKind::sse2})
        ->Arg(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_StartFrame", BM_StartFrame)
      ->Arg(1)
      ->Arg(0)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
  return 0;
}();

}  // namespace
