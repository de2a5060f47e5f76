/*
 * Moves frames, events and the view's place between two threads under one mutex, held only for a
 * short copy or pointer swap. Events leave in the order they were posted, and posting wakes
 * whoever waits for them.
 */
#include "frontend/sdl/display_mailbox.h"

#include <chrono>
#include <utility>

namespace velmyr::frontend {

void DisplayMailbox::reset() {
  const std::lock_guard<std::mutex> lock(mutex);
  pending_new = false;
  stop = false;
  events.clear();
  open_done = opened = lost = parked = finished = false;
}

const DisplayFrame* DisplayMailbox::hand_over(std::unique_ptr<DisplayFrame>& spare) {
  const std::lock_guard<std::mutex> lock(mutex);
  std::swap(spare, pending);
  // A pending frame nobody took yet has just come back as the spare, so its picture is dropped,
  // not queued.
  pending_new = true;
  return pending.get();
}

std::optional<screen::DisplayEvent> DisplayMailbox::take_event() {
  const std::lock_guard<std::mutex> lock(mutex);
  if (events.empty()) return std::nullopt;
  const screen::DisplayEvent event = events.front();
  events.pop_front();
  return event;
}

void DisplayMailbox::wait_for_event(std::uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate returns at once for an event already queued and sleeps on after a spurious wake.
  changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return !events.empty(); });
}

void DisplayMailbox::keep_place(std::string text) {
  const std::lock_guard<std::mutex> lock(mutex);
  place = std::move(text);
}

std::string DisplayMailbox::kept_place() {
  const std::lock_guard<std::mutex> lock(mutex);
  return place;
}

void DisplayMailbox::post(const std::vector<screen::DisplayEvent>& posted) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    events.insert(events.end(), posted.begin(), posted.end());
  }
  changed.notify_all();
}

}  // namespace velmyr::frontend
