// Going back and forward through the places visited, in the whole program.
#include "explorer/place_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "explorer/place_history.h"
#include "explorer/place_text.h"
#include "support/key_at_poll.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using screen::HistoryStep;
using screen::InputEvent;
using screen::KeyEvent;
using screen::PlaceEntry;
using screen::PointerPress;
using velmyr::testing::ProgramTest;

// What a place decides on the screen: the picture's pixels and the palette entries it can show (the
// ramp up to the limit and its black end).
struct Shown {
  ViewState view;
  std::vector<std::uint8_t> pixels;
  std::vector<screen::PaletteColour> palette;
};

Shown shown_now(const explorer::Run& run) {
  Shown s{run.explorer.view, {}, {}};
  const screen::ScreenState& screen = run.machine.screen;
  for (int r = 0; r < 200; ++r) {
    const auto row = screen.memory.begin() + r * screen::kScreenWidth;
    s.pixels.insert(s.pixels.end(), row, row + 200);
  }
  s.palette.assign(screen.palette.begin(), screen.palette.begin() + s.view.limit + 2);
  return s;
}

// The kind of a walk's step, for the model of the history below.
enum class StepKind : std::uint8_t { pan, other, back, forward };

struct Step {
  StepKind kind;
  InputEvent event;
};

class PlaceCommandsTest : public ProgramTest {
 protected:
  void fresh(bool software) {
    program.reset();
    front_end = velmyr::testing::HeadlessFrontEnd{};
    if (software) front_end.environment_variables["NO87"] = "1";
    start_afresh();
  }

  // The full picture of `view`, as a run that starts there draws it (kept per place).
  const Shown& opened(const ViewState& view, bool software) {
    const std::string text = place_text(view);
    const auto found = opened_.find(text);
    if (found != opened_.end()) return found->second;
    fresh(software);
    program->explorer.start_place = view;
    EXPECT_EQ(run(), 0);
    return opened_.emplace(text, shown_now(*program)).first->second;
  }

  // Runs the steps, one a rest, and returns what the screen showed after the start and after each.
  std::vector<Shown> run_steps(const std::vector<Step>& steps, bool software) {
    fresh(software);
    for (const Step& s : steps) front_end.script.push_back({s.event});
    std::vector<Shown> after;
    front_end.on_idle_wait = [&] {
      if (after.size() <= steps.size()) after.push_back(shown_now(*program));
    };
    EXPECT_EQ(run(), 0);
    front_end.on_idle_wait = nullptr;
    return after;
  }

  std::map<std::string, Shown> opened_;
};

std::string describe(const ViewState& v) { return place_text(v); }

// Random walks of zooms, limit keys, runs of pans, pointer presses and steps back and forward on both
// backends. A model of the history, written plainly here, says where each step must lead: a run of
// pans is one entry, every other change its own, a new change after going back drops the entries
// ahead. After a step back or forward the screen holds exactly the full picture that opening that
// entry's place draws; at either end nothing changes at all.
TEST_F(PlaceCommandsTest, RandomWalksGoBackAndForwardToFullPictures) {
  for (const bool software : {false, true}) {
    std::mt19937 rng{software ? 3203u : 3204u};
    auto below = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    int moves = 0, still = 0;
    for (int walk = 0; walk < 3; ++walk) {
      std::vector<Step> steps;
      int zoom = 0, limit = 15;
      for (int i = 0; i < 40; ++i) {
        const unsigned pick = below(12);
        auto key = [](char c) { return InputEvent{KeyEvent{static_cast<std::uint8_t>(c), 0}}; };
        if (pick < 3) {
          const char pan = "8546"[rng() % 4];
          for (unsigned n = 1 + below(6); n > 0; --n) steps.push_back({StepKind::pan, key(pan)});
        } else if (pick < 5) {
          const bool in = zoom < 24 && (zoom < -6 || rng() % 3 != 0);
          zoom += in ? 1 : -1;
          steps.push_back({StepKind::other, key(in ? '+' : '-')});
        } else if (pick < 6) {
          const bool up = limit < 60 && rng() % 2 == 0;
          for (unsigned n = 1 + below(3); n > 0; --n) {
            limit = std::clamp(limit + (up ? 1 : -1), 1, 254);
            steps.push_back({StepKind::other, key(up ? '.' : ',')});
          }
        } else if (pick < 7) {
          const PointerPress p{static_cast<std::int16_t>(rng() % 200), static_cast<std::int16_t>(rng() % 200)};
          steps.push_back({StepKind::other, InputEvent{p}});
        } else if (pick < 10) {
          for (unsigned n = 1 + below(4); n > 0; --n) steps.push_back({StepKind::back, InputEvent{HistoryStep::back}});
        } else {
          for (unsigned n = 1 + below(3); n > 0; --n)
            steps.push_back({StepKind::forward, InputEvent{HistoryStep::forward}});
        }
      }
      const std::vector<Shown> after = run_steps(steps, software);
      ASSERT_EQ(after.size(), steps.size() + 1);

      // The model: the entries' places, the current one, and whether a pan joins it.
      std::vector<ViewState> entries{after[0].view};
      std::size_t current = 0;
      bool pan_run = false;
      for (std::size_t i = 0; i < steps.size(); ++i) {
        const Shown& before = after[i];
        const Shown& now = after[i + 1];
        const std::string what = std::string(software ? "software" : "native") + " walk " +
                                 std::to_string(walk) + ", step " + std::to_string(i);
        const StepKind kind = steps[i].kind;
        if (kind == StepKind::back || kind == StepKind::forward) {
          const bool can = kind == StepKind::back ? current > 0 : current + 1 < entries.size();
          if (!can) {
            ++still;
            EXPECT_TRUE(same_place(now.view, before.view)) << what;
            EXPECT_EQ(now.pixels, before.pixels) << what;
            continue;
          }
          ++moves;
          current = kind == StepKind::back ? current - 1 : current + 1;
          pan_run = false;
          ASSERT_TRUE(same_place(now.view, entries[current]))
              << what << ": at " << describe(now.view) << ", not " << describe(entries[current]);
          // Read out before opened() starts a run of its own.
          const Shown full = opened(entries[current], software);
          EXPECT_EQ(now.pixels, full.pixels) << what << ": not the full picture of " << describe(now.view);
          EXPECT_EQ(now.palette, full.palette) << what;
          continue;
        }
        if (same_place(now.view, entries[current])) continue;
        if (kind == StepKind::pan && pan_run) {
          entries[current] = now.view;
          continue;
        }
        entries.resize(current + 1);
        entries.push_back(now.view);
        current = entries.size() - 1;
        pan_run = kind == StepKind::pan;
      }
    }
    // The walks went through the history, and ran into its ends too.
    EXPECT_GT(moves, 10);
    EXPECT_GT(still, 0);
  }
}

// A step back or forward while a picture is drawn stops the drawing and is dropped, as a key is.
TEST_F(PlaceCommandsTest, AStepDuringADrawingStopsItAndIsDropped) {
  front_end.type("+");
  front_end.on_idle_wait = [&] {
    if (front_end.script.size() != 1) return;
    velmyr::testing::key_at_poll(front_end, machine().keyboard, 9'000, InputEvent{HistoryStep::back});
    front_end.timed_events = {{front_end.timed_events.begin()->first + 1, InputEvent{HistoryStep::back}}};
  };
  ASSERT_EQ(run(), 0);
  const ViewState zoomed = view();
  EXPECT_EQ(zoomed.zoom, 200.0);
  // The drawing stopped: the last pixels still show the start view's picture.
  const auto stopped = screen().memory;
  start_afresh();
  front_end.on_idle_wait = nullptr;
  front_end.type("+");
  ASSERT_EQ(run(), 0);
  EXPECT_NE(stopped, screen().memory);
  // The step that stopped it was dropped: one more goes back to the start view.
  start_afresh();
  front_end.type("+");
  front_end.script.push_back({InputEvent{HistoryStep::back}});
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(same_place(view(), ViewState{}));
}

// The display hears what each change did to the places visited, so a page can keep a browser's
// history in step.
TEST_F(PlaceCommandsTest, TheDisplayHearsWhatEachChangeDid) {
  struct Told {
    std::uint64_t count;
    PlaceEntry entry;
  };
  std::vector<Told> told;
  front_end.on_idle_wait = [&] { told.push_back({front_end.places_told, front_end.last_entry}); };
  front_end.type("66+");
  front_end.script.push_back({InputEvent{HistoryStep::back}});
  front_end.script.push_back({InputEvent{HistoryStep::back}});
  front_end.script.push_back({InputEvent{HistoryStep::back}});  // at the first entry: nothing
  front_end.script.push_back({InputEvent{HistoryStep::forward}});
  front_end.type(".");
  ASSERT_EQ(run(), 0);
  const std::vector<std::pair<std::uint64_t, PlaceEntry>> expected = {
      {1, PlaceEntry::first},  {2, PlaceEntry::added}, {3, PlaceEntry::replaced}, {4, PlaceEntry::added},
      {5, PlaceEntry::moved},  {6, PlaceEntry::moved}, {6, PlaceEntry::moved},    {7, PlaceEntry::moved},
      {8, PlaceEntry::added},
  };
  ASSERT_EQ(told.size(), expected.size());
  for (std::size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].count, expected[i].first) << "after step " << i;
    EXPECT_EQ(told[i].entry, expected[i].second) << "after step " << i;
  }
}

// A browser's Back hands over the place of its entry: the explorer draws it whole, adds no entry of
// its own, and its next step back goes on from there.
TEST_F(PlaceCommandsTest, ArrivalsFromTheFrontEndsHistoryAddNoEntry) {
  const std::string start = place_text(ViewState{});
  const ViewState zoomed{0.0, 0.0, kInitialStep / 2, 200.0, 15};
  front_end.type("+-+");  // entries: start, zoomed, start, zoomed
  int idle = 0;
  front_end.on_idle_wait = [&] {
    if (++idle == 5) front_end.arrive_at_place(start);  // the browser went one back
  };
  front_end.script.push_back({});
  front_end.script.push_back({});  // a pass in which the place is taken
  front_end.script.push_back({InputEvent{HistoryStep::back}});
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(same_place(view(), zoomed));
  EXPECT_EQ(front_end.last_entry, PlaceEntry::moved);
  EXPECT_EQ(explorer_record().history.entries.size(), 4u);
  EXPECT_EQ(explorer_record().history.current, 1u);
  const Shown here = shown_now(*program);
  EXPECT_EQ(here.pixels, opened(zoomed, false).pixels);
}

}  // namespace
}  // namespace velmyr::explorer
