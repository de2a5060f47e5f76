/*
 * Gives default behaviour to the virtuals that a front end may leave alone.
 */
#include "screen/front_end.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmyr::screen {

void Display::show_place(const ViewState&, PlaceEntry) {}

void Console::sleep_ms(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::uint64_t Console::now_ms() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int Console::processors() {
  // hardware_concurrency returns 0 when the count is unknown, which the clamp raises to 1.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 1u << 20));
}

}  // namespace velmyr::screen
