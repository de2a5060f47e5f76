#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "explorer/command_loop.h"
#include "explorer/journey.h"
#include "explorer/run.h"
#include "support/headless_front_end.h"

namespace velmyr::testing {

// What a screen shows: its pixels and its palette.
struct ShownScreen {
  std::array<std::uint8_t, screen::kScreenBytes> memory;
  std::array<screen::PaletteColour, screen::kPaletteEntries> palette;
  friend bool operator==(const ShownScreen&, const ShownScreen&) = default;
};

inline ShownScreen shown_screen(const screen::ScreenState& s) { return {s.memory, s.palette}; }

// The screens a journey plays to on the headless front end: the start's, then one after each
// command; `software` runs it on the software arithmetic (NO87).
inline std::vector<ShownScreen> played_screens(const explorer::Journey& journey, bool software) {
  HeadlessFrontEnd backend;
  if (software) backend.environment_variables["NO87"] = "1";
  const auto run = std::make_unique<explorer::Run>(backend, backend);
  run->explorer.start_place = journey.start;
  run->explorer.journey.playing = journey;
  run->explorer.journey.delay_ms = 0;
  run->explorer.journey.end_after_playing = true;
  std::vector<ShownScreen> screens;
  run->explorer.journey.on_frame = [&screens](const screen::ScreenState& s) {
    screens.push_back(shown_screen(s));
  };
  EXPECT_EQ(explorer::run_program(*run), 0);
  EXPECT_EQ(backend.output, software ? "1\r\n" : "");
  return screens;
}

}  // namespace velmyr::testing
