#include <benchmark/benchmark.h>

#include "explorer/panning.h"
#include "explorer/renderers.h"
#include "explorer/run.h"
#include "explorer/view_state.h"
#include "numeric/real_arithmetic.h"
#include "screen/block_copy.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"
#include "screen/key_polling.h"
#include "screen/run_start_end.h"
#include "support/fresh_run.h"
#include "support/headless_front_end.h"
#include "support/worst_view.h"

namespace {

using namespace velmyr;

// An interior view at the highest limit: every pixel runs all 255 updates, the frame's worst case.
// On the current run, fresh. The backend is chosen as a run starts (with NO87 for software); false when
// `wanted` is not the one this host gives.
bool start_interior_view(benchmark::State& state, explorer::Run& run, numeric::Backend wanted) {
  screen::set_screen_mode(run.machine, 13);
  run.explorer.view = velmyr::testing::kWorstView;
  numeric::start_real_arithmetic(wanted == numeric::Backend::software);
  if (numeric::arithmetic_state().backend != wanted) {
    state.SkipWithError("this host does not give the native backend");
    return false;
  }
  return true;
}

// One pan: save, restore and one 200-pixel column. Right and left alternate so the view stays put.
template <numeric::Backend kBackend>
void BM_PanView(benchmark::State& state) {
  velmyr::testing::HeadlessFrontEnd headless;
  const auto program = velmyr::testing::fresh_run(headless);
  if (!start_interior_view(state, *program, kBackend)) return;
  explorer::render_frame(program->explorer);
  explorer::ViewState& v = program->explorer.view;
  bool right = true;
  for (auto _ : state) {
    v.centre_re = right ? v.centre_re + v.step : v.centre_re - v.step;
    explorer::pan_view(program->explorer,
                       right ? explorer::PanDirection::right : explorer::PanDirection::left);
    right = !right;
    benchmark::DoNotOptimize(program->machine.screen.memory.data());
  }
}
#if VELMYR_HAVE_NATIVE_EXTENDED
BENCHMARK(BM_PanView<numeric::Backend::native>)->Name("BM_PanViewNative")->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_PanView<numeric::Backend::software>)->Name("BM_PanViewSoftware")->Unit(benchmark::kMicrosecond);

// The block moves of a pan alone, without the strip (no arithmetic: either backend).
void BM_PanBlockMoves(benchmark::State& state) {
  velmyr::testing::HeadlessFrontEnd headless;
  const auto program = velmyr::testing::fresh_run(headless);
  start_interior_view(state, *program, numeric::Backend::software);
  auto& buffer = program->explorer.block_buffer;
  screen::ScreenMachine& machine = program->machine;
  for (auto _ : state) {
    screen::set_first_point(machine, 1, 0);
    screen::set_second_point(machine, 199, 199);
    screen::save_block(machine, buffer, 1);
    screen::set_first_point(machine, 0, 0);
    screen::restore_block(machine, buffer, 1, screen::BlockAction::copy);
    benchmark::DoNotOptimize(machine.screen.memory.data());
  }
}
BENCHMARK(BM_PanBlockMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
