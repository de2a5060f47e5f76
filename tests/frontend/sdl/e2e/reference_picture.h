#pragma once

#include <optional>
#include <vector>

#include "explorer/view_state.h"
#include "screen/key_event.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {

struct Key {
  char code;           // what the explorer receives
  const char* keysym;  // what is typed into the window
  // A step back or forward through the places visited instead of a key (Backspace and the like).
  std::optional<screen::HistoryStep> step = std::nullopt;
};

// What the library computes for the start view followed by keys, as the colours a window shows: the
// screen through the palette, each 6-bit level L as the intensity (L * 255 + 31) / 63. Runs the
// whole program in this process, so only one thread may call it at a time.
// A start place, when given, is where the run starts.
std::vector<Rgb> reference_picture(const std::vector<Key>& keys,
                                   const std::optional<explorer::ViewState>& start_place = std::nullopt);

// Whether the window shows exactly `expected` at `scale`, waiting up to `timeout_ms`; the number of
// pixels that differ at the last look. SDL may replace the first window it maps by another of the
// same name (to give its renderer the visual it needs): a window that goes away is looked for again.
std::size_t wait_for_picture(Display* display, Window& window, const std::vector<Rgb>& expected, int scale,
                             int timeout_ms);

}  // namespace velmyr::e2e
