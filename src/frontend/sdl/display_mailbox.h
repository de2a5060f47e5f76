#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "screen/front_end.h"

namespace velmyr::frontend {

// What the window shows: screen memory, palette and the console text over them.
struct DisplayFrame {
  screen::ScreenState screen;
  std::string console_text;
};

// Everything that passes between the explorer's thread and the display thread, under one mutex.
//
// Three frames change hands by pointer, so that a new picture is copied once, out of the run's
// screen: at any time each is the explorer's spare, the mailbox's pending frame or the display
// thread's shown frame. The explorer writes only its spare, the display thread reads only its shown
// frame, and the frame the explorer handed over last stays unwritten (pending or shown) until it
// hands over the next.
struct DisplayMailbox {
  std::mutex mutex;
  std::condition_variable changed;
  // Explorer to display thread.
  std::unique_ptr<DisplayFrame> pending = std::make_unique<DisplayFrame>();
  bool pending_new = false;
  bool stop = false;
  // Display thread to explorer.
  std::deque<screen::DisplayEvent> events;
  bool open_done = false;
  bool opened = false;
  std::string why_not;
  bool lost = false;
  bool parked = false;    // the display thread met a broken connection and rests for good
  std::string place;      // the view's place as last told, for Print Screen's picture
  bool finished = false;  // the display thread has let go of SDL

  // The explorer's side. Before a display thread starts: nothing pending, asked or told.
  void reset();
  // Hands `spare` over as the pending frame and takes the old pending one as the next spare; returns
  // the frame handed over, which stays unwritten until the next hand-over.
  const DisplayFrame* hand_over(std::unique_ptr<DisplayFrame>& spare);
  // The oldest event the display thread posted; never waits.
  std::optional<screen::DisplayEvent> take_event();
  // Rests until an event is posted or `timeout_ms` has passed.
  void wait_for_event(std::uint32_t timeout_ms);
  void keep_place(std::string text);

  // Either side.
  std::string kept_place();
  // The display thread's side: events for the explorer, in order.
  void post(const std::vector<screen::DisplayEvent>& posted);
};

}  // namespace velmyr::frontend
