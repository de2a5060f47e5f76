// Starting a run at a place and going to one during a run, in the whole program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "explorer/command_loop.h"
#include "explorer/place_text.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::ProgramTest;

// What a run left on the screen that the view decides: the picture's pixels and the palette.
struct Picture {
  std::vector<std::uint8_t> pixels;
  std::array<screen::PaletteColour, screen::kPaletteEntries> palette;
  friend bool operator==(const Picture&, const Picture&) = default;
};

Picture picture_now(const screen::ScreenState& screen) {
  Picture p;
  for (int r = 0; r < 200; ++r) {
    const auto row = screen.memory.begin() + r * screen::kScreenWidth;
    p.pixels.insert(p.pixels.end(), row, row + 200);
  }
  std::copy(screen.palette.begin(), screen.palette.end(), p.palette.begin());
  return p;
}

class PlaceStartTest : public ProgramTest {
 protected:
  // A fresh program on a fresh front end, on the software arithmetic when asked.
  void fresh(bool software) {
    program.reset();
    front_end = velmyr::testing::HeadlessFrontEnd{};
    if (software) front_end.environment_variables["NO87"] = "1";
    start_afresh();
  }

  // Runs the program from `place` (its text) with no key; returns what it drew.
  Picture picture_at(const std::string& text, bool software) {
    fresh(software);
    const PlaceReading reading = read_place(text);
    EXPECT_TRUE(reading.view) << reading.refusal;
    program->explorer.start_place = reading.view;
    EXPECT_EQ(run(), 0);
    return picture_now(screen());
  }
};

TEST_F(PlaceStartTest, StartsWithThePlacesViewAndSaysIt) {
  const std::string text = "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=40";
  picture_at(text, false);
  EXPECT_EQ(view().limit, 40);
  EXPECT_EQ(view().zoom, 51200.0);
  EXPECT_EQ(front_end.first_place, text);
  EXPECT_EQ(front_end.output, "");

  // The same view reached by keys draws the same picture.
  fresh(false);
  front_end.type(std::string(9, '+'));
  front_end.type(std::string(25, '.'));
  ASSERT_EQ(run(), 0);
  const std::string reached = "velmyr=1&re=0&im=0&zoom=51200&step=3.9062499126885086e-05&limit=40";
  ASSERT_EQ(place_text(view()), reached);
  const Picture by_keys = picture_now(screen());
  const auto screen_by_keys = screen().memory;
  EXPECT_EQ(picture_at(reached, false), by_keys);
  // The panel too: these keys only lengthen its texts, so it holds no tails of older ones.
  EXPECT_EQ(screen().memory, screen_by_keys);
}

// The palette entries a picture and the panel can show: the ramp, its black end, and entry 0.
bool same_shown_palette(const Picture& a, const Picture& b, int limit) {
  return std::equal(a.palette.begin(), a.palette.begin() + limit + 2, b.palette.begin());
}

// Random walks of every key that changes the view, from the start and from deep zooms, on both
// backends: the place told last, opened in a new run, draws the picture the keys drew, with the
// palette entries it can show. The entries above the limit's black end are those of the highest
// limit the run reached; when that was the start limit or the last one, the whole palette is the same.
// Each walk ends with a key that draws the whole picture; a walk that ends with pans keeps pixels
// computed from earlier centres, which a full picture of the same view may round differently.
TEST_F(PlaceStartTest, RoundTripOfRandomKeyWalks) {
  std::mt19937_64 rng(0x91ACE);
  const std::string keys = "8546+-.,";
  for (const bool software : {false, true}) {
    for (int walk = 0; walk < 4; ++walk) {
      std::string typed;
      const bool deep = walk % 2 == 1;
      if (deep) typed += std::string(static_cast<std::size_t>(30 + rng() % 25), '+');
      for (int i = 0; i < 40; ++i) {
        const char key = keys[static_cast<std::size_t>(rng() % keys.size())];
        // Pans and limit keys come in runs, so that the centre wanders off the grid of steps and the
        // limit far from the start's.
        typed +=
            std::string(static_cast<std::size_t>(
                            key == '+' || key == '-' ? 1 : 1 + rng() % (key == '.' || key == ',' ? 6 : 12)),
                        key);
      }
      typed += rng() % 2 ? ".," : "+-";
      int limit = 15, highest = 15;
      for (const char key : typed) {
        if (key == '.') limit = std::min(limit + 1, 254);
        if (key == ',') limit = std::max(limit - 1, 1);
        highest = std::max(highest, limit);
      }
      fresh(software);
      front_end.type(typed);
      ASSERT_EQ(run(), 0) << typed;
      const Picture drawn = picture_now(screen());
      const std::string told = front_end.last_place;
      ASSERT_EQ(told, place_text(view())) << typed;
      const Picture opened = picture_at(told, software);
      ASSERT_EQ(opened.pixels, drawn.pixels) << typed << "\n" << told;
      ASSERT_TRUE(same_shown_palette(opened, drawn, limit)) << typed;
      if (highest == std::max(15, limit)) {
        ASSERT_EQ(opened.palette, drawn.palette) << typed;
      }
    }
  }
}

TEST_F(PlaceStartTest, APlaceThatOverflowsAtItsFirstPictureGetsTheUsualReport) {
  // 520 presses of "-" from the start: the first pixel overflows.
  const std::string text = place_text({0.0, 0.0, std::ldexp(kInitialStep, 520), std::ldexp(100.0, -520), 15});
  fresh(false);
  front_end.output_terminal = false;
  program->explorer.start_place = read_place(text).view;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(front_end.output, "\r\nOverflow in module VELMYR   at address 1100:0001\r\n");
}

TEST_F(PlaceStartTest, GoesToARequestedPlaceDuringTheRun) {
  const std::string there = "velmyr=1&re=-1.76&im=0&zoom=6400&step=0.00031249999301508069&limit=60";
  ASSERT_TRUE(read_place(there).view) << read_place(there).refusal;
  const Picture expected = picture_at(place_text(*read_place(there).view), false);

  fresh(false);
  front_end.type("++6");
  front_end.script.push_back({});  // a pass in which the place is taken
  int idle = 0;
  front_end.on_idle_wait = [&] {
    if (++idle == 4) front_end.request_place(there);
  };
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(place_text(view()), place_text(*read_place(there).view));
  EXPECT_EQ(picture_now(screen()), expected);
  EXPECT_EQ(front_end.last_place, place_text(*read_place(there).view));
  // The keys after the request go on from the place.
  fresh(false);
  front_end.type("++");
  front_end.script.push_back({});
  front_end.type("+");
  idle = 0;
  front_end.on_idle_wait = [&] {
    if (++idle == 3) front_end.request_place(there);
  };
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(view().zoom, 12800.0);
  EXPECT_EQ(view().centre_re, -1.76);
}

// Without a place the start is the usual one, and the first place told is the start view's.
TEST_F(PlaceStartTest, WithoutAPlaceTheStartIsTheUsualOne) {
  const Picture with_nothing = [&] {
    fresh(false);
    run();
    return picture_now(screen());
  }();
  EXPECT_EQ(front_end.places_told, 1u);
  EXPECT_EQ(front_end.last_place, place_text(ViewState{}));
  EXPECT_EQ(picture_at(place_text(ViewState{}), false), with_nothing);
}

}  // namespace
}  // namespace velmyr::explorer
