#include <benchmark/benchmark.h>

#include "explorer/run.h"
#include "explorer/status_panel.h"
#include "explorer/view_state.h"
#include "numeric/number_text.h"
#include "screen/indexed_screen.h"
#include "screen/run_start_end.h"
#include "screen/text_cells.h"
#include "support/fresh_run.h"
#include "support/headless_front_end.h"

namespace {

using namespace velmyr;

constexpr double kStep = 0.0199999995529651641845703125;

// On the current run, fresh.
void enter_panel_screen(explorer::Run& run, bool long_texts) {
  screen::set_screen_mode(run.machine, 13);
  if (long_texts) {
    // Both coordinates take the 22-character exponent form and are cut; the zoom has 9 characters.
    explorer::ViewState& v = run.explorer.view;
    v.centre_re = kStep;
    v.centre_im = -kStep;
    v.zoom = 1.5625;
    v.limit = 254;
  }
}

// The panel as the command loop draws it on every pass.
void BM_StatusPanel(benchmark::State& state) {
  velmyr::testing::HeadlessFrontEnd headless;
  const auto program = velmyr::testing::fresh_run(headless);
  enter_panel_screen(*program, state.range(0) != 0);
  for (auto _ : state) {
    explorer::draw_status_panel(program->machine, program->explorer.view);
    benchmark::DoNotOptimize(program->machine.screen.memory.data());
  }
  state.SetLabel(state.range(0) != 0 ? "long coordinates" : "start view");
}
BENCHMARK(BM_StatusPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The number texts one panel needs, on their own: what is left of the panel's time is drawing.
void BM_StatusPanelNumberTexts(benchmark::State& state) {
  velmyr::testing::HeadlessFrontEnd headless;
  const auto program = velmyr::testing::fresh_run(headless);
  enter_panel_screen(*program, true);
  const explorer::ViewState& v = program->explorer.view;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numeric::number_text(v.zoom));
    benchmark::DoNotOptimize(explorer::coordinate_text(v.centre_re));
    benchmark::DoNotOptimize(explorer::coordinate_text(v.centre_im));
    benchmark::DoNotOptimize(numeric::number_text(v.limit));
  }
}
BENCHMARK(BM_StatusPanelNumberTexts)->Unit(benchmark::kMicrosecond);

// The 119 cells of the long-coordinate panel drawn straight, with no item handling around them.
void BM_StatusPanelCellsAlone(benchmark::State& state) {
  velmyr::testing::HeadlessFrontEnd headless;
  const auto program = velmyr::testing::fresh_run(headless);
  enter_panel_screen(*program, true);
  constexpr int kCells = 119;
  screen::ScreenState& screen = program->machine.screen;
  for (auto _ : state) {
    for (int i = 0; i < kCells; ++i) screen::draw_cell(screen, '0', 1 + i / 14, 27 + i % 14);
    benchmark::DoNotOptimize(screen.memory.data());
  }
}
BENCHMARK(BM_StatusPanelCellsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
