#include "frontend/web/web_display.h"

#include <algorithm>
#include <utility>

#include "explorer/held_place.h"
#include "explorer/place_png.h"
#include "explorer/render_pool.h"
#include "explorer/place_text.h"
#include "frontend/web/console_layout.h"
#include "frontend/web/page_bridge.h"
#include "frontend/web/page_journeys.h"
#include "frontend/web/page_key_map.h"
#include "frontend/web/page_places.h"
#include "frontend/web/refusal_line.h"
#include "frontend/web/rgba_frame.h"
#include "screen/display_refresh.h"
#include "screen/indexed_screen.h"

namespace velmyr::frontend::web {

bool WebDisplay::open(std::string& why_not) {
  (void)why_not;  // the page always holds its canvas
  open_ = true;
  // Makes the first show draw, whatever shown_ still holds.
  shown_valid_ = false;
  last_yield_ms_ = page_now_ms();
  return true;
}

void WebDisplay::close() {
  open_ = false;
  screen_ = nullptr;
  shown_valid_ = false;
  // Matches the emptied page, so that the same text is sent again after a reopening.
  shown_console_.clear();
  show_page_console({});
}

void WebDisplay::present(const screen::ScreenState& screen, std::string_view console_text) {
  if (!open_) return;
  if (console_text != shown_console_) {
    shown_console_.assign(console_text);
    show_page_console(console_layout(console_text));
  }
  screen_ = &screen;
  show(screen);
  // The threads that draw, once the first frame has started them (fewer than asked for when the
  // browser gives fewer).
  if (explorer_ == nullptr) return;
  if (const int threads = explorer::render_workers(explorer_->render_pool); threads != threads_shown_) {
    threads_shown_ = threads;
    show_page_threads(threads);
  }
}

// Returns true when it drew and false when the canvas already held this picture; wait_event picks
// its rest by that.
bool WebDisplay::show(const screen::ScreenState& screen) {
  if (shown_valid_ && screen::same_picture(shown_, screen)) return false;
  shown_.memory = screen.memory;
  shown_.palette = screen.palette;
  shown_valid_ = true;
  write_rgba_frame(screen, rgba_);
  show_page_frame(rgba_.data());
  return true;
}

void WebDisplay::show_place(const screen::ViewState& view, screen::PlaceEntry entry) {
  show_page_place(explorer::place_text(view), explorer::place_chunks(view), entry);
  show_page_view(view);
}

std::optional<screen::DisplayEvent> WebDisplay::next_event() {
  yield_when_due();
  // The run ends for a journey the page plays in a new one, as a closed window ends it.
  if (std::exchange(end_for_journey_, false)) return screen::DisplayEvent{screen::DisplayEvent::Kind::close};
  // A saved picture the user opened: its place, or the line that says why it has none.
  while (const std::optional<PagePicture> picture = take_page_picture()) {
    const explorer::PlaceReading reading = explorer::read_place_png(picture->bytes);
    if (reading.view) {
      show_page_place_notice({});
      return screen::DisplayEvent{*reading.view};
    }
    show_page_place_notice(refusal_line("The picture", picture->name, reading.refusal));
  }
  // A place the page's address or a kept place goes to, or the line that says why it cannot.
  while (const std::optional<PageAddress> address = take_page_address()) {
    const explorer::PlaceReading reading = explorer::read_held_place(address->text);
    if (reading.view) {
      return screen::DisplayEvent{*reading.view, address->from_history};
    }
    show_page_place_notice(refusal_line(address->what, address->text, reading.refusal), true);
  }
  // A text the user pasted: the place in it, in any form a user holds one, or the line that says why not.
  while (const std::optional<std::string> pasted =
             take_page_paste(static_cast<int>(explorer::kHeldPlaceMaxLength) + 1)) {
    const explorer::PlaceReading reading = explorer::read_held_place(*pasted);
    if (reading.view) {
      show_page_place_notice({});
      return screen::DisplayEvent{*reading.view};
    }
    show_page_place_notice(refusal_line("The pasted text", *pasted, reading.refusal));
  }
  while (const std::optional<PageEvent> event = take_page_event()) {
    if (event->pointer) return screen::DisplayEvent{*event->pointer};
    if (!event->key) continue;
    if (const std::optional<screen::KeyEvent> key = map_page_press(*event->key)) {
      return screen::DisplayEvent{screen::DisplayEvent::Kind::key, *key};
    }
  }
  return std::nullopt;
}

void WebDisplay::wait_event(std::uint32_t timeout_ms) {
  if (explorer_ != nullptr && carry_out_page_journey_requests(*explorer_)) end_for_journey_ = true;
  const bool canvas_current = open_ && screen_ != nullptr && !show(*screen_);
  rest_in_page(canvas_current ? std::max(timeout_ms, kIdleRestMs) : timeout_ms);
  last_yield_ms_ = page_now_ms();
}

// Lets the page stay live while the program polls without waiting, at the cost of one turn per
// kRefreshIntervalMs at most.
void WebDisplay::yield_when_due() {
  const double now = page_now_ms();
  if (now - last_yield_ms_ < screen::kRefreshIntervalMs) return;
  yield_to_browser();
  last_yield_ms_ = page_now_ms();
}

}  // namespace velmyr::frontend::web
