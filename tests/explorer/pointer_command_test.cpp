#include "explorer/pointer_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/key_at_poll.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using screen::InputEvent;
using screen::KeyEvent;
using screen::PointerPress;
using velmyr::testing::ProgramTest;

// Everything a run leaves that a user can see or that later commands read.
struct Outcome {
  ViewState view;
  decltype(screen::ScreenState::memory) memory;
  decltype(screen::ScreenState::palette) palette;
};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The keys a press stands for: columns first ("4" or "6"), then rows ("8" or "5"); none off the
// picture.
std::string keys_for(PointerPress p) {
  if (p.x < 0 || p.x > 199 || p.y < 0 || p.y > 199) return "";
  const int dx = p.x - 100, dy = p.y - 100;
  return std::string(static_cast<std::size_t>(std::abs(dx)), dx > 0 ? '6' : '4') +
         std::string(static_cast<std::size_t>(std::abs(dy)), dy > 0 ? '5' : '8');
}

// The keys a zoom or a drag at the pointer stands for: a notch in at (c, r) is "+" and then the pans
// that bring (c, r) to the centre; a notch out is the pans the other way, then "-"; off the picture,
// the zoom key alone. A drag by (dx, dy) is dx pans the other way, then dy.
std::string keys_for_gesture(PointerPress p) {
  using screen::PointerAction;
  const PointerPress at{p.x, p.y};
  switch (p.action) {
    case PointerAction::press:
      return keys_for(at);
    case PointerAction::zoom_in:
      return "+" + keys_for(at);
    case PointerAction::zoom_out: {
      std::string pans = keys_for(at);
      for (char& k : pans) k = k == '6' ? '4' : k == '4' ? '6' : k == '5' ? '8' : '5';
      return pans + "-";
    }
    case PointerAction::drag:
      return std::string(static_cast<std::size_t>(std::abs(p.x)), p.x > 0 ? '4' : '6') +
             std::string(static_cast<std::size_t>(std::abs(p.y)), p.y > 0 ? '8' : '5');
  }
  return "";
}

// A preamble of keys, each its own step; a render key is stopped at its first pixel by an "x" handed
// over with it, so that deep zooms cost nothing.
struct Preamble {
  const char* name;
  std::string keys;
  bool stop_renders;
};

class PointerCommandTest : public ProgramTest {
 protected:
  // Runs the program through the preamble and then `steps` (each a list of events handed over
  // together at one rest), and returns what it left.
  Outcome run_with(const Preamble& preamble, const std::vector<std::vector<InputEvent>>& steps) {
    start_afresh();
    front_end.script.clear();
    for (char k : preamble.keys) {
      std::vector<InputEvent> step{KeyEvent{static_cast<std::uint8_t>(k), 0}};
      if (preamble.stop_renders) step.push_back(KeyEvent{'x', 0x2D});
      front_end.script.push_back(step);
    }
    for (const auto& s : steps) front_end.script.push_back(s);
    EXPECT_EQ(run(), 0);
    return {view(), screen().memory, screen().palette};
  }

  static std::vector<std::vector<InputEvent>> key_steps(const std::string& keys) {
    std::vector<std::vector<InputEvent>> steps;
    for (char k : keys) steps.push_back({KeyEvent{static_cast<std::uint8_t>(k), 0}});
    return steps;
  }

  static void expect_same(const Outcome& got, const Outcome& want, const std::string& what) {
    EXPECT_TRUE(same_bits(got.view.centre_re, want.view.centre_re)) << what;
    EXPECT_TRUE(same_bits(got.view.centre_im, want.view.centre_im)) << what;
    EXPECT_TRUE(same_bits(got.view.step, want.view.step)) << what;
    EXPECT_TRUE(same_bits(got.view.zoom, want.view.zoom)) << what;
    EXPECT_EQ(got.view.limit, want.view.limit) << what;
    EXPECT_TRUE(got.palette == want.palette) << what;
    for (std::size_t i = 0; i < got.memory.size(); ++i) {
      if (got.memory[i] != want.memory[i]) {
        ADD_FAILURE() << what << ": screen byte (" << i % 320 << ", " << i / 320 << ") is "
                      << int{got.memory[i]} << ", the keys leave " << int{want.memory[i]};
        return;
      }
    }
  }
};

// Views where the panel's text is exposed: a coordinate passing through 0 (the short text leaves the
// tail of the long one), a zoom whose "%" lands on the picture (row 6, column 1) and is carried along
// by the pans, a zoomed-out view, and a changed limit.
const Preamble kPreambles[] = {
    {"start", "", false},
    {"two steps right and down", "6655", false},
    {"zoomed in 34 times", std::string(34, '+'), true},
    {"zoomed in 30 times", std::string(30, '+'), true},
    {"zoomed out 14 times", std::string(14, '-'), true},
    {"limit 40, zoomed in", std::string(25, '.') + "++", true},
};

TEST_F(PointerCommandTest, PressesLeaveTheViewAndScreenOfTheirPanKeys) {
  std::mt19937 rng{20261225};
  std::uniform_int_distribution<int> pixel(0, 199);
  for (const Preamble& preamble : kPreambles) {
    for (int trial = 0; trial < 3; ++trial) {
      // A few presses, near the centre now and then so that a coordinate passes through 0.
      std::vector<PointerPress> presses;
      for (int i = 0; i < 3; ++i) {
        const bool near = rng() % 3 == 0;
        presses.push_back(near ? PointerPress{static_cast<std::int16_t>(97 + rng() % 7),
                                              static_cast<std::int16_t>(97 + rng() % 7)}
                               : PointerPress{static_cast<std::int16_t>(pixel(rng)),
                                              static_cast<std::int16_t>(pixel(rng))});
      }
      std::vector<std::vector<InputEvent>> click_steps;
      std::string keys;
      std::string what = std::string(preamble.name) + ", presses";
      for (const PointerPress& p : presses) {
        click_steps.push_back({p});
        keys += keys_for(p);
        what += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
      }
      const Outcome clicked = run_with(preamble, click_steps);
      const Outcome typed = run_with(preamble, key_steps(keys));
      expect_same(clicked, typed, what);
    }
  }
}

TEST_F(PointerCommandTest, EdgesCornersAndTheCentre) {
  const PointerPress presses[] = {{0, 0}, {199, 199}, {0, 199}, {199, 0}, {100, 100}, {100, 0}, {0, 100}};
  for (const Preamble& preamble : {kPreambles[1], kPreambles[2]}) {
    for (const PointerPress& p : presses) {
      const std::string what =
          std::string(preamble.name) + ", press (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
      expect_same(run_with(preamble, {{p}}), run_with(preamble, key_steps(keys_for(p))), what);
    }
  }
}

TEST_F(PointerCommandTest, PressesOffThePictureDoNothing) {
  // The gap column, the panel, below and left of the screen, a letterbox far away.
  const PointerPress presses[] = {{200, 100}, {207, 0},  {250, 50}, {319, 199}, {100, 200},
                                  {-1, 100},  {100, -1}, {-1, -1},  {400, 300}, {-32768, 32767}};
  const Outcome idle = run_with(kPreambles[1], {{}});
  for (const PointerPress& p : presses) {
    const std::string what = "press (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    expect_same(run_with(kPreambles[1], {{p}}), idle, what);
  }
}

TEST_F(PointerCommandTest, PressesAndKeysOfOneStepAreTakenInOrder) {
  // Pans never poll, so nothing here is taken by a drawing; the zoom at the end draws in full.
  const PointerPress p{150, 60};
  const Outcome clicked =
      run_with(kPreambles[0], {{KeyEvent{'6', 0x4D}, p, KeyEvent{'5', 0x4C}, p, KeyEvent{'+', 0x4E}}});
  const Outcome typed = run_with(kPreambles[0], key_steps("6" + keys_for(p) + "5" + keys_for(p) + "+"));
  expect_same(clicked, typed, "6, press, 5, press, +");
}

TEST_F(PointerCommandTest, AResultIsShownOnceNotOncePerPan) {
  // Presents seen from one rest to the next: the rest that hands the press over and the one after
  // its pass.
  std::vector<std::uint64_t> presents_at_rest;
  front_end.on_idle_wait = [&] { presents_at_rest.push_back(front_end.presents); };
  front_end.click(0, 0);  // 200 pans
  EXPECT_EQ(run(), 0);
  ASSERT_GE(presents_at_rest.size(), 2u);
  EXPECT_LE(presents_at_rest[1] - presents_at_rest[0], 2u);
  // Read before run_with starts a new run, which ends the records of this one.
  const double clicked_centre_re = view().centre_re;
  EXPECT_EQ(clicked_centre_re, run_with(kPreambles[0], key_steps(std::string(100, '4'))).view.centre_re);
}

// A random pointer command: a wheel notch or a pinch's doubling in or out at a pixel (now and then
// over the panel or beside the screen), a drag, or a press.
PointerPress random_gesture(std::mt19937& rng) {
  using screen::PointerAction;
  auto coordinate = [&rng](int low, int high) {
    return static_cast<std::int16_t>(low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1)));
  };
  switch (rng() % 6) {
    case 0:
    case 1:
      return {coordinate(0, 199), coordinate(0, 199), PointerAction::zoom_in};
    case 2:
      return {coordinate(0, 199), coordinate(0, 199), PointerAction::zoom_out};
    case 3:
      return {coordinate(-20, 330), coordinate(-5, 205),
              rng() % 2 ? PointerAction::zoom_in : PointerAction::zoom_out};
    case 4:
      return {coordinate(-40, 40), coordinate(-40, 40), PointerAction::drag};
    default:
      return {coordinate(0, 199), coordinate(0, 199), PointerAction::press};
  }
}

std::string describe(PointerPress p) {
  static const char* const kNames[] = {"press", "zoom in", "zoom out", "drag"};
  return std::string(kNames[static_cast<int>(p.action)]) + " (" + std::to_string(p.x) + ", " +
         std::to_string(p.y) + ")";
}

TEST_F(PointerCommandTest, ZoomsDragsAndPinchesLeaveTheViewAndScreenOfTheirKeys) {
  std::mt19937 rng{20270102};
  for (const bool software : {false, true}) {
    if (software) front_end.environment_variables["NO87"] = "1";
    for (const Preamble& preamble : kPreambles) {
      for (int trial = 0; trial < 2; ++trial) {
        std::vector<std::vector<InputEvent>> gesture_steps;
        std::string keys;
        std::string what = std::string(software ? "software, " : "native, ") + preamble.name;
        for (int i = 0; i < 4; ++i) {
          const PointerPress p = random_gesture(rng);
          gesture_steps.push_back({p});
          keys += keys_for_gesture(p);
          what += ", " + describe(p);
        }
        expect_same(run_with(preamble, gesture_steps), run_with(preamble, key_steps(keys)), what);
      }
    }
  }
}

TEST_F(PointerCommandTest, GesturesAtTheEdgesAndTheCentre) {
  using screen::PointerAction;
  const PointerPress gestures[] = {
      {0, 0, PointerAction::zoom_in},      {199, 199, PointerAction::zoom_in},
      {100, 100, PointerAction::zoom_in},  {0, 199, PointerAction::zoom_out},
      {100, 100, PointerAction::zoom_out}, {200, 100, PointerAction::zoom_in},
      {319, 0, PointerAction::zoom_out},   {0, 0, PointerAction::drag},
      {199, -199, PointerAction::drag},    {-1, 1, PointerAction::drag},
  };
  for (const Preamble& preamble : {kPreambles[1], kPreambles[3]}) {
    for (const PointerPress& p : gestures) {
      const std::string what = std::string(preamble.name) + ", " + describe(p);
      expect_same(run_with(preamble, {{p}}), run_with(preamble, key_steps(keys_for_gesture(p))), what);
    }
  }
}

TEST_F(PointerCommandTest, AWheelNotchKeepsThePointUnderThePointer) {
  // The pixel's point before and after a notch in and a notch out at it, from the start view.
  for (const PointerPress p : {PointerPress{37, 160, screen::PointerAction::zoom_in},
                               PointerPress{170, 20, screen::PointerAction::zoom_out}}) {
    start_afresh();
    const ViewState before = view();
    const Outcome after = run_with(kPreambles[0], {{p}});
    const double re_before = before.centre_re + (p.x - 100) * before.step;
    const double re_after = after.view.centre_re + (p.x - 100) * after.view.step;
    const double im_before = before.centre_im + (p.y - 100) * before.step;
    const double im_after = after.view.centre_im + (p.y - 100) * after.view.step;
    EXPECT_NEAR(re_after, re_before, before.step * 1e-9) << describe(p);
    EXPECT_NEAR(im_after, im_before, before.step * 1e-9) << describe(p);
  }
}

TEST_F(PointerCommandTest, ADragIsShownAsItsPansCome) {
  using screen::PointerAction;
  std::vector<std::uint64_t> presents_at_rest;
  front_end.on_idle_wait = [&] { presents_at_rest.push_back(front_end.presents); };
  // The headless clock moves on with every reading, so the display's refreshes come due during the
  // drag's 300 pans.
  front_end.script.push_back({PointerPress{-150, 150, PointerAction::drag}});
  EXPECT_EQ(run(), 0);
  ASSERT_GE(presents_at_rest.size(), 2u);
  EXPECT_GT(presents_at_rest[1] - presents_at_rest[0], 2u);
}

// A press that arrives while a picture is drawn stops the drawing and is thrown away, exactly as a
// key that is no command does.
TEST_F(PointerCommandTest, APressDuringADrawingStopsItAndIsDropped) {
  struct Case {
    const char* name;
    const char* keys;    // before the drawing that is stopped (none: the first picture)
    std::uint64_t poll;  // the poll from the drawing's start that finds the press
  };
  const Case cases[] = {
      {"first picture, first pixel", "", 1},
      {"first picture, middle", "", 20'000},
      {"zoom render", "+", 7'000},
      {"limit render", ".", 25'000},
  };
  auto run_stopped = [&](const Case& c, InputEvent stopper) {
    start_afresh();
    front_end.script.clear();
    const std::string keys = c.keys;
    if (keys.empty()) {
      velmyr::testing::key_at_poll(front_end, machine().keyboard, c.poll, stopper);
    } else {
      front_end.type(keys);
      // At the rest that hands the render key over: the key's own poll comes first, then the
      // drawing's; the rest's pump comes before either.
      front_end.on_idle_wait = [&, stopper] {
        if (front_end.script.size() != 1) return;
        velmyr::testing::key_at_poll(front_end, machine().keyboard, c.poll + 1, stopper);
        front_end.timed_events = {{front_end.timed_events.begin()->first + 1, stopper}};
      };
    }
    EXPECT_EQ(run(), 0) << c.name;
    front_end.on_idle_wait = nullptr;
    return Outcome{view(), screen().memory, screen().palette};
  };
  using screen::PointerAction;
  const PointerPress stoppers[] = {{150, 150},
                                   {150, 150, PointerAction::zoom_in},
                                   {20, 30, PointerAction::zoom_out},
                                   {-7, 3, PointerAction::drag}};
  for (const Case& c : cases) {
    for (const PointerPress stopper : stoppers) {
      const Outcome clicked = run_stopped(c, stopper);
      const Outcome keyed = run_stopped(c, KeyEvent{'x', 0x2D});
      expect_same(clicked, keyed, std::string(c.name) + ", " + describe(stopper));
      // The drawing did stop: the pixel after the stopping one is still unwritten or stale.
      const std::string keys = c.keys;
      const Outcome whole = run_with({"whole", keys, false}, {});
      EXPECT_NE(clicked.memory, whole.memory) << c.name << ": the drawing ran to its end";
      EXPECT_TRUE(same_bits(clicked.view.centre_re, whole.view.centre_re))
          << c.name << ", " << describe(stopper) << ": the pointer moved the view";
    }
  }
}

}  // namespace
}  // namespace velmyr::explorer
