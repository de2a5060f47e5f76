// The worst frame in the browser: limit 254 at centre -0.2 + 0i with step 2^-9, where every pixel lies
// inside the set (40,000 x 255 orbit updates), rendered by the page's own display, which hands the
// browser its turn as in a run. The page reads the times from window.velmyrFrameBench. On a cross-origin
// isolated page the workers are the browser's thread and the render pool's threads, as many in all as
// ?VELMYR_THREADS= says (all the page makes when it is not given); otherwise everything runs on the
// browser's thread. ?VELMYR_LANES=off computes every orbit update with the integer arithmetic; the
// page reports which lanes it measured.

#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "explorer/render_pool.h"
#include "explorer/lane_setting.h"
#include "explorer/renderers.h"
#include "explorer/run.h"
#include "explorer/thread_setting.h"
#include "explorer/view_state.h"
#include "frontend/web/page_bridge.h"
#include "frontend/web/web_console.h"
#include "frontend/web/web_display.h"
#include "numeric/fma_lanes.h"
#include "numeric/numeric_context.h"
#include "screen/front_end.h"
#include "screen/indexed_screen.h"
#include "support/worst_view.h"

namespace {

constexpr int kFrames = 5;

// clang-format off
EM_JS(void, report_frame, (int frame, double ms), {
  const bench = window.velmyrFrameBench = window.velmyrFrameBench || {framesMs: [], done: false};
  bench.framesMs[frame] = ms;
});
EM_JS(void, report_done, (int workers, const char* lanes), {
  const bench = window.velmyrFrameBench;
  bench.workers = workers;
  bench.lanes = UTF8ToString(lanes);
  bench.bestMs = Math.min.apply(null, bench.framesMs);
  bench.done = true;
});
// clang-format on

}  // namespace

int main() {
  using namespace velmyr;
  frontend::web::WebDisplay display;
  frontend::web::WebConsole console;
  const auto program = std::make_unique<explorer::Run>(display, console);
  std::string why_not;
  display.open(why_not);
  screen::set_screen_mode(program->machine, 13);
  explorer::apply_thread_setting(console, program->explorer.render_pool);
  explorer::apply_lane_setting(console, program->numeric.arithmetic);
  program->explorer.view = testing::kWorstView;
  for (int frame = 0; frame < kFrames; ++frame) {
    const double start_ms = frontend::web::page_now_ms();
    explorer::render_frame(program->explorer);
    report_frame(frame, frontend::web::page_now_ms() - start_ms);
  }
  explorer::RenderPool& pool = program->explorer.render_pool;
  report_done(explorer::render_workers(pool) > 1 ? explorer::start_render_workers(pool) + 1 : 1,
              numeric::fma_lanes::name_of(numeric::arithmetic_state().lanes));
  return 0;
}
