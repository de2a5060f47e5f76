#pragma once

#include <cstdint>

#include "screen/key_polling.h"
#include "support/headless_front_end.h"

namespace velmyr::testing {

// Schedules `event` (a key or a pointer press) so that the poll_key call number `poll` from now (1 for the
// next) finds it: the keyboard's pump counter is set so that a pump falls on that poll, and the event is
// timed for that pump. Every poll of the headless run takes one clock tick, so each due pump takes in events.
inline void key_at_poll(HeadlessFrontEnd& front_end, screen::KeyboardState& keyboard, std::uint64_t poll,
                        screen::InputEvent event) {
  constexpr std::uint64_t kPollsPerPump = screen::kPollsPerPump;
  const std::uint64_t before = (kPollsPerPump - poll % kPollsPerPump) % kPollsPerPump;
  keyboard.polls_since_pump = static_cast<std::uint32_t>(before);
  front_end.timed_events.emplace(front_end.pumps + (poll + before) / kPollsPerPump, event);
}

inline void key_at_poll(HeadlessFrontEnd& front_end, screen::KeyboardState& keyboard, std::uint64_t poll,
                        screen::KeyEvent event) {
  key_at_poll(front_end, keyboard, poll, screen::InputEvent{event});
}

}  // namespace velmyr::testing
