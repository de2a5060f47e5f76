#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "explorer/render_pool.h"
#include "screen/front_end.h"

namespace velmyr::explorer {

inline constexpr const char* kThreadsVariable = "VELMYR_THREADS";

// What the VELMYR_THREADS setting asks for: the number of render workers, and the one-line reason
// when the text was refused (then `workers` is the default).
struct ThreadSetting {
  int workers = 1;
  std::optional<std::string> refusal;
};

// The setting for the variable's text (nothing when it is unset): a whole number 1..256 in plain
// decimal digits, nothing else, not even a sign or a space; anything else is refused and
// default_workers is used.
ThreadSetting parse_thread_setting(std::optional<std::string_view> text, int default_workers);

// Reads VELMYR_THREADS from the environment, reports a refusal on standard error, and sets the render
// pool's number of workers: the setting's, or one per processor the console says the process may
// use. Called once, at start.
void apply_thread_setting(screen::Console& console, RenderPool& pool);

}  // namespace velmyr::explorer
