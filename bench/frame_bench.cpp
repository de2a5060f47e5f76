#include <benchmark/benchmark.h>

#include <cmath>

#include "explorer/renderers.h"
#include "explorer/view_state.h"
#include "numeric/real_arithmetic.h"
#include "support/headless_front_end.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"

namespace {

using namespace velmyr;

// Limit 254 at centre -0.2 + 0i with step 2^-9: every pixel lies inside the set, so a frame is
// 40,000 x 255 = 10.2 million orbit updates.
void set_interior_view(numeric::Backend arithmetic) {
  static velmyr::testing::HeadlessFrontEnd headless;
  screen::front_end() = {&headless, &headless};
  screen::reset_screen_state();
  screen::reset_run_state();
  screen::reset_keyboard_state();
  screen::set_screen_mode(13);
  explorer::reset_view_state();
  explorer::ViewState& v = explorer::view_state();
  v.centre_re = -0.2;
  v.centre_im = 0.0;
  v.step = std::ldexp(1.0, -9);
  v.limit = 254;
  numeric::arithmetic_state().backend = arithmetic;
}

void BM_FullFrameNative(benchmark::State& state) {
  set_interior_view(numeric::Backend::native);
  for (auto _ : state) explorer::render_frame();
  state.counters["updates/s"] = benchmark::Counter(10.2e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullFrameNative)->Unit(benchmark::kMillisecond);

void BM_FullFrameSoftware(benchmark::State& state) {
  set_interior_view(numeric::Backend::software);
  for (auto _ : state) explorer::render_frame();
  state.counters["updates/s"] = benchmark::Counter(10.2e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullFrameSoftware)->Unit(benchmark::kMillisecond);

// The same pixels with a plain binary64 escape loop and product squares: the yardstick.
void BM_FullFramePlainBinary64(benchmark::State& state) {
  set_interior_view(numeric::Backend::native);
  const explorer::ViewState v = explorer::view_state();
  for (auto _ : state) {
    unsigned sum = 0;
    for (int r = 0; r < 200; ++r) {
      for (int c = 0; c < 200; ++c) {
        const double ci = (r - 100) * v.step + v.centre_im;
        const double cr = (c - 100) * v.step + v.centre_re;
        double zr = cr, zi = ci;
        int k = 0;
        for (;;) {
          const double t = zr;
          zr = zr * zr - zi * zi + cr;
          zi = t * zi * 2.0 + ci;
          ++k;
          if (zr * zr + zi * zi >= 4.0 || k == v.limit + 1) break;
        }
        sum += static_cast<unsigned>(k);
        screen::screen_state().memory[static_cast<std::size_t>(r * 320 + c)] = static_cast<std::uint8_t>(k);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FullFramePlainBinary64)->Unit(benchmark::kMillisecond);

}  // namespace
