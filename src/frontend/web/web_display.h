#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "explorer/explorer_state.h"
#include "screen/front_end.h"

namespace velmyr::frontend::web {

// The screen on the page's canvas, and the page's key events. The program runs on the browser's one
// thread, so the display hands the browser its turn: at every rest, and during long work (a render)
// once a refresh interval (screen::kRefreshIntervalMs, one animation frame) from the periodic event
// check, so that the page stays live and a key can stop the render. Before every rest the display shows the
// screen by itself, so that what a key changed reaches the canvas before the browser's next frame, not at the
// next refresh.
//
// A rest lasts until a key comes or the asked time has passed, except when the canvas already shows
// the screen as it is: the time asked for is the core's next refresh, which would then show nothing
// new (between two rests the core changes the screen only for a key), so the page rests until a key
// or kIdleRestMs. An idle page thus wakes ten times a second instead of sixty.
class WebDisplay : public screen::Display {
 public:
  bool open(std::string& why_not) override;
  void close() override;
  void present(const screen::ScreenState& screen, std::string_view console_text) override;
  std::optional<screen::DisplayEvent> next_event() override;
  void wait_event(std::uint32_t timeout_ms) override;
  // The place goes to the page's address and its saved pictures, and its view to the page's words.
  void show_place(const screen::ViewState& view, screen::PlaceEntry entry) override;
  // The run's explorer: the page's help line counts its render pool's threads, and its journeys are
  // the ones the page's buttons start and stop.
  void serve(explorer::Explorer& served) { explorer_ = &served; }

 private:
  void yield_when_due();
  // Shows the screen; false when the canvas showed it already.
  bool show(const screen::ScreenState& screen);

  bool open_ = false;
  // A journey the page will play waits for this run's end.
  bool end_for_journey_ = false;
  // The screen record of the last present: the run's one ScreenState.
  const screen::ScreenState* screen_ = nullptr;
  double last_yield_ms_ = 0;
  // What the canvas shows, so that a present with nothing changed costs a comparison only.
  bool shown_valid_ = false;
  screen::ScreenState shown_;  // its memory and palette
  std::string shown_console_;
  explorer::Explorer* explorer_ = nullptr;
  int threads_shown_ = 0;
  std::array<std::uint8_t, screen::kScreenBytes * 4> rgba_{};
};

// The longest rest of an idle page whose canvas is current.
inline constexpr std::uint32_t kIdleRestMs = 100;

}  // namespace velmyr::frontend::web
