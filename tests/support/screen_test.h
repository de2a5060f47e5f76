#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "numeric/error_reports.h"
#include "numeric/numeric_context.h"
#include "screen/indexed_screen.h"
#include "screen/screen_machine.h"
#include "support/headless_front_end.h"

namespace velmyr::testing {

// The screen services' records alone, on a headless front end: a numeric context, made current, and
// the screen machine on it.
struct FreshScreen {
  explicit FreshScreen(HeadlessFrontEnd& front_end) : machine(numeric, front_end, front_end) {
    numeric::make_current(numeric);
  }
  ~FreshScreen() { numeric::release_current(numeric); }
  FreshScreen(const FreshScreen&) = delete;
  FreshScreen& operator=(const FreshScreen&) = delete;

  numeric::NumericContext numeric;
  screen::ScreenMachine machine;
};

// The error number a call ends the run with, or nothing when it returns (the run's end is left to
// the program's entry, which is not running here).
template <class F>
std::optional<std::uint16_t> error_of(F&& f) {
  try {
    f();
  } catch (const numeric::RunError& error) {
    return error.number;
  }
  return std::nullopt;
}

// Every byte of screen memory from a generator seeded with `seed`, so that a picture moved or left by
// the wrong amount cannot pass by accident.
inline void fill_screen_randomly(screen::ScreenState& screen, std::uint32_t seed) {
  std::mt19937 gen{seed};
  for (auto& b : screen.memory) b = static_cast<std::uint8_t>(gen());
}

inline std::uint8_t pixel(const screen::ScreenState& screen, int x, int y) {
  return screen.memory[static_cast<std::size_t>(y * screen::kScreenWidth + x)];
}

// A test fixture with fresh screen services on a headless front end.
class ScreenTest : public ::testing::Test {
 protected:
  // Fresh records in place of the fixture's (on the same front end).
  void start_afresh() { records = std::make_unique<FreshScreen>(front_end); }

  screen::ScreenMachine& machine() { return records->machine; }
  screen::ScreenState& screen() { return records->machine.screen; }

  // Enters graphics mode as the explorer does at start, for tests of single services.
  void enter_graphics_mode() { screen::set_screen_mode(machine(), 13); }

  std::uint8_t pixel(int x, int y) { return velmyr::testing::pixel(screen(), x, y); }
  void fill_screen_randomly(std::uint32_t seed) { velmyr::testing::fill_screen_randomly(screen(), seed); }

  HeadlessFrontEnd front_end;
  std::unique_ptr<FreshScreen> records = std::make_unique<FreshScreen>(front_end);
};

}  // namespace velmyr::testing
