/*
 * Turns an optional text into a worker count for the render pool, falling back on a default that
 * apply_thread_setting works out from the processor count. A refused text costs one diagnostic
 * line, and the start goes on.
 */
#include "explorer/thread_setting.h"

#include <algorithm>

#include "explorer/render_pool.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

ThreadSetting parse_thread_setting(std::optional<std::string_view> text, int default_workers) {
  if (!text) return {default_workers, std::nullopt};
  int value = 0;
  // A variable that is set but empty is refused, unlike an unset one, which takes the default
  // silently.
  bool whole = !text->empty();
  for (const char ch : *text) {
    if (ch < '0' || ch > '9') {
      whole = false;
      break;
    }
    // Stops growing past the range, so that any number of digits is read without overflow.
    value = std::min(value * 10 + (ch - '0'), kMaxRenderWorkers + 1);
  }
  // The cap sits one past the range so that this test still fails: "999" goes 9, 99, 257 and is
  // refused, while "007" gives 7.
  if (whole && value >= 1 && value <= kMaxRenderWorkers) return {value, std::nullopt};
  return {default_workers, "velmyr: " + std::string(kThreadsVariable) + " must be a whole number from 1 to " +
                               std::to_string(kMaxRenderWorkers) + "; using " +
                               std::to_string(default_workers)};
}

void apply_thread_setting(screen::Console& console, RenderPool& pool) {
  screen::Console& b = console;
  const std::optional<std::string> text = b.environment(kThreadsVariable);
  const ThreadSetting setting = parse_thread_setting(
      text ? std::optional<std::string_view>(*text) : std::nullopt, render_workers_for(b.processors()));
  if (setting.refusal) b.write_diagnostic(*setting.refusal);
  set_render_workers(pool, setting.workers);
}

}  // namespace velmyr::explorer
