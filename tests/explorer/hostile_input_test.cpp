// Random hostile input for the whole program on the headless front end: key events of every kind,
// bursts, keys that arrive in the middle of renders, and arbitrary redirected byte streams. The run
// must end only in an orderly way, and the view and the picture must stay sound after every pass.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "explorer/view_state.h"
#include "numeric/soft_arithmetic.h"
#include "support/whole_program.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMYR_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMYR_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef VELMYR_TEST_UNDER_ASAN
#define VELMYR_TEST_UNDER_ASAN 0
#endif

#if VELMYR_TEST_UNDER_ASAN
// The sanitizer's own count of heap bytes in use (declared here: not every compiler ships the header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace velmyr::explorer {
namespace {

using screen::KeyEvent;

// Sanitized builds and builds run under an emulator (a cross build's qemu-user) run fewer sessions,
// streams and soak passes.
#ifndef VELMYR_TEST_EMULATED
#define VELMYR_TEST_EMULATED 0
#endif
constexpr int kScale = VELMYR_TEST_UNDER_ASAN || VELMYR_TEST_EMULATED ? 4 : 1;

// Halving and doubling are exact in binary64, so zoom x step keeps the value it starts with (the
// initial step is the binary32 value nearest 0.02, so that value is a little below 2).
constexpr double kZoomTimesStep = 100.0 * kInitialStep;

// Bytes of heap in use, by the allocator that is actually serving this process.
std::size_t heap_in_use() {
#if VELMYR_TEST_UNDER_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// splitmix64: the same sequence from a seed on every standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool one_in(int n) { return below(n) == 0; }
  std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }

 private:
  std::uint64_t state_;
};

constexpr std::string_view kCommandKeys = "8546+-.,";
constexpr std::uint8_t kEscape = 27;

bool is_render_key(std::uint8_t c) { return c == '+' || c == '-' || c == '.' || c == ','; }

// The power of two that zoom stands at: zoom is exactly 100 x 2^e.
int zoom_exponent(double zoom) { return std::ilogb(zoom / 100.0); }

::testing::AssertionResult view_is_sound(const ViewState& v) {
  if (v.limit < 1 || v.limit > 254) return ::testing::AssertionFailure() << "limit " << v.limit;
  if (!std::isfinite(v.zoom) || !std::isfinite(v.step) || v.step <= 0 || v.zoom <= 0)
    return ::testing::AssertionFailure() << "zoom " << v.zoom << " step " << v.step;
  const double product = v.zoom * v.step;
  if (v.step >= DBL_MIN) {
    if (product != kZoomTimesStep)
      return ::testing::AssertionFailure() << "zoom x step " << product << " at zoom " << v.zoom;
  } else if (std::fabs(product - kZoomTimesStep) > v.zoom * std::ldexp(1.0, -1074)) {
    // A subnormal step has lost at most one unit of 2^-1074 over all its halvings.
    return ::testing::AssertionFailure() << "zoom x step " << product << " with a subnormal step";
  }
  if (!std::isfinite(v.centre_re) || !std::isfinite(v.centre_im))
    return ::testing::AssertionFailure() << "centre " << v.centre_re << ", " << v.centre_im;
  return ::testing::AssertionSuccess();
}

// After a render that ran to its end every picture pixel holds an escape count 1..limit + 1, pans
// keep that true, and panel text adds only its own colours: the limit, and background 0 where the
// zoom text spills over row 6 of the picture (at 100 x 2^30 and above, 100 / 2^13 and below).
::testing::AssertionResult picture_is_sound(const screen::ScreenState& screen, const ViewState& v) {
  const std::uint8_t* memory = screen.memory.data();
  int low = 255;
  int high = 0;
  for (int r = 0; r < 200; ++r) {
    const std::uint8_t* row = memory + r * screen::kScreenWidth;
    for (int c = 0; c < 200; ++c) {
      low = std::min<int>(low, row[c]);
      high = std::max<int>(high, row[c]);
    }
  }
  const int e = zoom_exponent(v.zoom);
  const int lowest = (e >= 30 || e <= -13) ? 0 : 1;
  if (low < lowest || high > v.limit + 1)
    return ::testing::AssertionFailure()
           << "picture pixels " << low << ".." << high << " at limit " << v.limit << ", zoom 2^" << e;
  return ::testing::AssertionSuccess();
}

// The value NO87 holds in the runs that ask for software arithmetic; the run echoes it first.
constexpr std::string_view kNo87 = "soft";
constexpr std::string_view kNo87Echo = "soft\r\n";

// What the run wrote after the NO87 echo, if it was asked for one.
std::string output_after_echo(const velmyr::testing::HeadlessFrontEnd& b) {
  if (!b.environment_variables.contains("NO87")) return b.output;
  if (b.output.rfind(kNo87Echo, 0) != 0) return "(no NO87 echo) " + b.output;
  return b.output.substr(kNo87Echo.size());
}

// The orderly ends: exit code 0 and nothing written, or exit code 0 after an "Overflow" report; the
// display closed and the break key given back either way.
::testing::AssertionResult ended_in_order(int exit_code, const velmyr::testing::HeadlessFrontEnd& b) {
  if (exit_code != 0) return ::testing::AssertionFailure() << "exit code " << exit_code;
  const std::string output = output_after_echo(b);
  if (!output.empty() && output.rfind("\r\nOverflow", 0) != 0)
    return ::testing::AssertionFailure() << "output \"" << b.output << "\"";
  if (b.display_open) return ::testing::AssertionFailure() << "display left open";
  if (b.break_disabled) return ::testing::AssertionFailure() << "break key left off";
  return ::testing::AssertionSuccess();
}

// Overflow comes only from the far ends of the zoom: the zoom store past 100 x 2^1017, or orbits of
// points about 2^511 steps of 0.02 out.
bool overflow_is_plausible(const ViewState& v) {
  return std::ilogb(v.zoom) >= 1000 || std::ilogb(v.step) >= 450;
}

// What a session leans towards.
enum class Lean { balanced, zoom_in, zoom_out, limit_up, limit_down };

struct SessionPlan {
  std::uint64_t seed = 1;
  Lean lean = Lean::balanced;
  int steps = 1000;  // idle waits that hand over a scripted step
  bool escape_keys = true;
  // Worst-case orbit updates that renders left to run to their end may cost in all: each such render
  // is what lets the picture be checked, and at high limits one costs up to 10 million updates.
  double full_render_budget = 1e7;
  // Soak mode: mostly idle passes and cheap keys at low limits.
  bool soak = false;
  bool software_arithmetic = false;  // NO87 set
};

// Drives one run of the whole program from the headless front end's idle hook: every idle wait checks
// the view (and the picture when it is known to be complete) and then hands over the next step,
// made up on the spot, so a run of any length needs no script stored in advance.
class KeySession {
 public:
  explicit KeySession(const SessionPlan& plan) : plan_(plan), rng_(plan.seed) {
    if (plan.software_arithmetic) front_end_.environment_variables["NO87"] = kNo87;
    front_end_.on_idle_wait = [this] { observe_and_feed(); };
  }

  ~KeySession() { front_end_.on_idle_wait = nullptr; }

  // Runs the program to its end and checks how it ended.
  void run() {
    const int exit_code = explorer::run_program(*program_);
    const ViewState& v = program_->explorer.view;
    EXPECT_TRUE(ended_in_order(exit_code, front_end_)) << where();
    if (output_after_echo(front_end_).empty()) {
      EXPECT_TRUE(view_is_sound(v)) << where();
    } else {
      EXPECT_TRUE(overflow_is_plausible(v)) << where() << " zoom " << v.zoom << " step " << v.step;
      ++overflow_ends_;
    }
  }

  std::uint64_t passes() const { return passes_; }
  bool ended_by_overflow() const { return overflow_ends_ != 0; }
  std::uint64_t picture_checks() const { return picture_checks_; }
  bool heap_measured() const { return heap_first_ != 0; }
  // Heap bytes in use at the last idle pass less those at the thousandth.
  long long heap_growth() const {
    return static_cast<long long>(heap_last_) - static_cast<long long>(heap_first_);
  }

 private:
  std::string where() const {
    return "seed " + std::to_string(plan_.seed) + ", idle pass " + std::to_string(passes_);
  }

  void observe_and_feed() {
    // The rests of the exit prompt after a report: the run is ending, nothing more to hand over.
    if (program_->machine.lifecycle.error_number != 0 || failed_) return;
    ++passes_;
    const ViewState& v = program_->explorer.view;
    // Only the one event handed over (or none) could have been polled since the last idle wait, and
    // by the loop, so a render it started ran to its end.
    if (!last_interval_clean_)
      picture_complete_ = false;
    else if (last_interval_renders_)
      picture_complete_ = true;

    if (const auto r = view_is_sound(v); !r) fail(r);
    if (picture_complete_ && (last_interval_events_ != 0 || passes_ % 64 == 0)) {
      ++picture_checks_;
      if (const auto r = picture_is_sound(program_->machine.screen, v); !r) fail(r);
    }
    measure_heap();
    if (steps_left_ <= 0) {
      last_interval_clean_ =
          front_end_.timed_events.empty() && !screen::key_event_waiting(program_->machine.keyboard);
      last_interval_renders_ = false;
      last_interval_events_ = 0;
      return;
    }
    --steps_left_;
    std::vector<KeyEvent> step = plan_.soak             ? soak_step(v)
                                 : calm_steps_left_ > 0 ? calm_step(v)
                                                        : hostile_step(v);
    last_interval_events_ = step.size();
    last_interval_clean_ = step.size() <= 1 && front_end_.timed_events.empty() &&
                           !screen::key_event_waiting(program_->machine.keyboard);
    last_interval_renders_ = step.size() == 1 && is_render_key(step[0].char_code);
    front_end_.script.emplace_back(step.begin(), step.end());
  }

  void fail(const ::testing::AssertionResult& r) {
    ADD_FAILURE() << where() << ": " << r.message();
    failed_ = true;
    steps_left_ = 0;
  }

  // Heap in use, first once start-up allocations have settled, then at every later idle pass.
  void measure_heap() {
    if (passes_ == 1000) heap_first_ = heap_in_use();
    if (passes_ >= 1000) heap_last_ = heap_in_use();
  }

  static double full_render_cost(const ViewState& v) { return 40000.0 * (v.limit + 1); }

  // Hands `e` over during one of the next `within_pumps` pumps after the one that follows this idle
  // wait, which comes before the step's own events and would let the step's first key run unchecked.
  void hand_over_later(KeyEvent e, int within_pumps) {
    const std::uint64_t at = front_end_.pumps + 1 + static_cast<std::uint64_t>(rng_.between(1, within_pumps));
    front_end_.timed_events.emplace(at, e);
  }

  // A key whose text is never empty, so it stops any render it meets; never a render key itself, so
  // reaching the loop instead costs at most a pan, and at high limits not even that.
  KeyEvent stopping_event(const ViewState& v) {
    const int r = rng_.below(10);
    if (r < 2 && v.limit <= 100)
      return {static_cast<std::uint8_t>(kCommandKeys[static_cast<std::size_t>(rng_.below(4))]), 0};
    if (r < 4) {
      std::uint8_t scan = 0;
      do scan = rng_.byte();
      while (!screen::is_passed_scan_code(scan));
      return {0, scan};
    }
    std::uint8_t c = 0;
    do c = rng_.byte();
    while (c == 0 || c == 0xFD || c == 0xE0 || c == 0xF0 || c == kEscape || is_render_key(c));
    return {c, rng_.byte()};
  }

  // Render keys that the coming interval may act on: those of the step and those still waiting.
  int renders_ahead(const std::vector<KeyEvent>& step) const {
    const screen::KeyboardState& k = program_->machine.keyboard;
    int n = 0;
    for (const KeyEvent& e : step) n += is_render_key(e.char_code);
    for (std::size_t i = 0; i < k.count; ++i)
      n += is_render_key(k.queue[(k.head + i) % screen::kTypeAheadCapacity].key.char_code);
    return n;
  }

  // Every render the step can start is stopped within a few pumps (64 pixels each), except that a
  // render key handed over alone may run to its end while the budget lasts: such renders are the ones
  // whose pictures get checked.
  void bound_render_cost(const std::vector<KeyEvent>& step, const ViewState& v) {
    const int renders = renders_ahead(step);
    if (renders == 0) return;
    const bool alone = step.size() == 1 && !screen::key_event_waiting(program_->machine.keyboard) &&
                       front_end_.timed_events.empty();
    if (alone && full_render_budget_ >= full_render_cost(v) && !rng_.one_in(3)) {
      full_render_budget_ -= full_render_cost(v);
      return;
    }
    // About 64 x 200 pixels' worth of updates at most, whatever the limit.
    const int window = std::clamp(200 / (v.limit + 1), 1, 12);
    for (int i = 0; i < renders; ++i) hand_over_later(stopping_event(v), window);
  }

  std::uint8_t command_key(const ViewState& v) {
    // Leans shift the odds between the keys of a pair; the limit is also pulled back from the top.
    const int r = rng_.below(100);
    auto pick = [&](std::uint8_t up, std::uint8_t down, int up_share) {
      return rng_.below(100) < up_share ? up : down;
    };
    int limit_up_share = v.limit > 60 ? 35 : 50;
    int zoom_in_share = 50;
    int zoom_weight = 25;
    int limit_weight = 25;
    switch (plan_.lean) {
      case Lean::balanced:
        break;
      case Lean::zoom_in:
        zoom_in_share = 90, zoom_weight = 60;
        break;
      case Lean::zoom_out:
        zoom_in_share = 10, zoom_weight = 60;
        break;
      case Lean::limit_up:
        limit_up_share = 90, limit_weight = 60;
        break;
      case Lean::limit_down:
        limit_up_share = 10, limit_weight = 60;
        break;
    }
    if (r < zoom_weight) return pick('+', '-', zoom_in_share);
    // A pan computes 200 pixels at the full limit, so at high limits most pans become limit keys.
    if (r < zoom_weight + limit_weight || (v.limit > 100 && !rng_.one_in(5)))
      return pick('.', ',', limit_up_share);
    return static_cast<std::uint8_t>(kCommandKeys[static_cast<std::size_t>(rng_.below(4))]);
  }

  // Any key event at all: every character and scan code, the break event, the enhanced keyboard's
  // marks, code 253, and (when `commands` is given) a good share of command keys.
  KeyEvent any_event(const ViewState* commands = nullptr) {
    const int r = rng_.below(100);
    const std::uint8_t scan = rng_.byte();
    if (r < 45) return {commands != nullptr ? command_key(*commands) : rng_.byte(), scan};
    if (r < 50)
      return {static_cast<std::uint8_t>(kCommandKeys[static_cast<std::size_t>(rng_.below(4))]), scan};
    if (r < 70) return {rng_.byte(), scan};
    if (r < 80) return {0, scan};
    if (r < 86) return {0, 0};
    if (r < 90) return {0xFD, scan};
    if (r < 96) return {rng_.one_in(2) ? std::uint8_t{0xE0} : std::uint8_t{0xF0}, scan};
    return {static_cast<std::uint8_t>(rng_.between(1, 255)), 0};
  }

  // A key that does nothing costly: anything but a render key or Escape.
  KeyEvent cheap_event() {
    KeyEvent e = any_event();
    if (is_render_key(e.char_code) || e.char_code == kEscape) e.char_code = 'q';
    return e;
  }

  // Escape, which ends the run, only in sessions planned with it.
  KeyEvent escape_as_planned(KeyEvent e) const {
    if (e.char_code == kEscape && !plan_.escape_keys) e.char_code = 'x';
    return e;
  }

  // A calm spell, now and then: once everything handed over earlier has been taken, a render key
  // alone, left to run to its end, then single pans and ignored keys, each followed by a check of
  // the picture.
  std::vector<KeyEvent> calm_step(const ViewState& v) {
    if (!front_end_.timed_events.empty() || screen::key_event_waiting(program_->machine.keyboard)) return {};
    --calm_steps_left_;
    if (!calm_rendered_) {
      calm_rendered_ = true;
      std::uint8_t key = static_cast<std::uint8_t>("+-.,"[rng_.below(4)]);
      if (key == '.' && v.limit >= 40) key = ',';
      full_render_budget_ -= full_render_cost(v);
      return {{key, 0}};
    }
    if (rng_.below(10) < 6)
      return {{static_cast<std::uint8_t>(kCommandKeys[static_cast<std::size_t>(rng_.below(4))]), 0}};
    return {cheap_event()};
  }

  std::vector<KeyEvent> hostile_step(const ViewState& v) {
    // Zoom sessions keep to their dive, so that they reach the ends of the zoom range.
    const bool diving = plan_.lean == Lean::zoom_in || plan_.lean == Lean::zoom_out;
    if (rng_.one_in(diving ? 150 : 40) && full_render_budget_ >= full_render_cost(v)) {
      calm_steps_left_ = 12;
      calm_rendered_ = false;
      return {};
    }
    std::vector<KeyEvent> step;
    if (diving && rng_.one_in(5)) {
      // The dive key held down: about half the presses count, the rest stop the renders.
      const std::uint8_t c = plan_.lean == Lean::zoom_in ? '+' : '-';
      const int n = rng_.between(2, 15);
      for (int i = 0; i < n; ++i) step.push_back({c, 0x4E});
      bound_render_cost(step, v);
      return step;
    }
    const int kind = rng_.below(100);
    if (kind < 25) {
      // An idle step.
    } else if (kind < 70) {
      step.push_back(escape_as_planned(any_event(&v)));
    } else if (kind < 85) {
      // A burst, sometimes longer than the type-ahead holds.
      const int n = rng_.between(2, 24);
      for (int i = 0; i < n; ++i) step.push_back(escape_as_planned(any_event(&v)));
    } else if (kind < 93) {
      // One command key held down.
      const std::uint8_t c = command_key(v);
      const int n = rng_.between(2, 16);
      for (int i = 0; i < n; ++i) step.push_back({c, rng_.byte()});
    } else {
      // Keys that arrive later, in the middle of whatever the program is doing then; a render key
      // among them is followed by a key that stops the render it may start.
      const int n = rng_.between(1, 3);
      for (int i = 0; i < n; ++i) {
        const KeyEvent e = escape_as_planned(any_event(&v));
        const std::uint64_t at = front_end_.pumps + static_cast<std::uint64_t>(rng_.between(1, 200));
        front_end_.timed_events.emplace(at, e);
        if (is_render_key(e.char_code))
          front_end_.timed_events.emplace(at + static_cast<std::uint64_t>(rng_.between(1, 4)),
                                          stopping_event(v));
      }
    }
    if (plan_.escape_keys && rng_.one_in(4000)) step.push_back({kEscape, 0x01});
    bound_render_cost(step, v);
    return step;
  }

  // Mostly idle passes and cheap keys, with the limit kept low; renders are stopped within a few
  // pixels but for a rare one left to run to its end.
  std::vector<KeyEvent> soak_step(const ViewState& v) {
    std::vector<KeyEvent> step;
    const int kind = rng_.below(1000);
    if (kind < 600) {
      // An idle pass.
    } else if (kind < 950) {
      step.push_back(cheap_event());
    } else if (kind < 990) {
      const int n = rng_.between(2, 20);
      for (int i = 0; i < n; ++i) step.push_back(cheap_event());
    } else {
      const std::uint8_t keys[] = {'+', '-', v.limit > 8 ? std::uint8_t{','} : std::uint8_t{'.'}};
      step.push_back({keys[rng_.below(3)], 0});
      if (rng_.one_in(2)) step.push_back(stopping_event(v));
    }
    bound_render_cost(step, v);
    return step;
  }

  SessionPlan plan_;
  Rng rng_;
  velmyr::testing::HeadlessFrontEnd front_end_;
  std::unique_ptr<explorer::Run> program_ = velmyr::testing::fresh_run(front_end_);
  int steps_left_ = plan_.steps;
  double full_render_budget_ = plan_.full_render_budget;
  std::uint64_t passes_ = 0;
  // What was handed over at the last idle wait; the start-up render counts as a clean render.
  bool last_interval_clean_ = true;
  bool last_interval_renders_ = true;
  std::size_t last_interval_events_ = 1;
  bool picture_complete_ = false;
  bool failed_ = false;
  int calm_steps_left_ = 0;
  bool calm_rendered_ = false;
  int overflow_ends_ = 0;
  std::uint64_t picture_checks_ = 0;
  std::size_t heap_first_ = 0;
  std::size_t heap_last_ = 0;
};

// Redirected input, where every poll takes a byte: the view after a byte stream, worked out apart
// from the program. A render computes its first pixel and then stops at the next byte, which it
// throws away; a pan computes its strip of 200 pixels. Real arithmetic is the working format of the
// software backend (the same on every host) with each store rounded to binary64, and a store too
// large for binary64 is the "Overflow" fault.
class RedirectedModel {
 public:
  enum class End { input_ended, escape, overflow };

  explicit RedirectedModel(std::string_view input) : input_(input) {}

  End run() {
    if (!render_frame()) return end_;
    for (;;) {
      if (pos_ == input_.size()) return End::input_ended;
      const auto key = static_cast<std::uint8_t>(input_[pos_++]);
      switch (key) {
        case '8':
          if (!store(S::sub(S::load(v_.centre_im), S::load(v_.step)), v_.centre_im) || !strip(0, 0, 199, 0))
            return End::overflow;
          break;
        case '5':
          if (!store(S::add(S::load(v_.centre_im), S::load(v_.step)), v_.centre_im) ||
              !strip(0, 199, 199, 199))
            return End::overflow;
          break;
        case '4':
          if (!store(S::sub(S::load(v_.centre_re), S::load(v_.step)), v_.centre_re) || !strip(0, 0, 0, 199))
            return End::overflow;
          break;
        case '6':
          if (!store(S::add(S::load(v_.centre_re), S::load(v_.step)), v_.centre_re) ||
              !strip(199, 0, 199, 199))
            return End::overflow;
          break;
        case '+':
          if (!store(S::div(S::load(v_.step), S::load(2.0)), v_.step) ||
              !store(S::mul(S::load(v_.zoom), S::load(2.0)), v_.zoom))
            return End::overflow;
          if (!render_frame()) return end_;
          break;
        case '-':
          if (!store(S::mul(S::load(v_.step), S::load(2.0)), v_.step) ||
              !store(S::div(S::load(v_.zoom), S::load(2.0)), v_.zoom))
            return End::overflow;
          if (!render_frame()) return end_;
          break;
        case '.':
          v_.limit = static_cast<std::int16_t>(std::min(v_.limit + 1, 254));
          if (!render_frame()) return end_;
          break;
        case ',':
          v_.limit = static_cast<std::int16_t>(std::max(v_.limit - 1, 1));
          if (!render_frame()) return end_;
          break;
        case kEscape:
          return End::escape;
        default:
          break;
      }
    }
  }

  const ViewState& view() const { return v_; }

 private:
  using S = numeric::SoftArithmetic;

  // Rounds to binary64 into `out`; false (and `out` untouched) when the value does not fit.
  static bool store(S::Value x, double& out) {
    double rounded = 0;
    if (!S::store_if_finite(x, rounded)) return false;
    out = rounded;
    return true;
  }

  // The pixel rule for (c, r), only as far as telling whether some store overflows.
  bool pixel_fits(int c, int r) const {
    const S::Value step = S::load(v_.step);
    double c_im = 0;
    double c_re = 0;
    if (!store(S::add(S::mul(S::to_real(r - 100), step), S::load(v_.centre_im)), c_im)) return false;
    if (!store(S::add(S::mul(S::to_real(c - 100), step), S::load(v_.centre_re)), c_re)) return false;
    double z_re = c_re;
    double z_im = c_im;
    for (int k = 1;; ++k) {
      const S::Value re = S::load(z_re);
      const S::Value im = S::load(z_im);
      if (!store(S::add(S::sub(S::mul(re, re), S::mul(im, im)), S::load(c_re)), z_re)) return false;
      if (!store(S::add(S::mul(S::mul(re, im), S::load(2.0)), S::load(c_im)), z_im)) return false;
      const S::Value s = S::add(S::mul(S::load(z_re), S::load(z_re)), S::mul(S::load(z_im), S::load(z_im)));
      if (S::compare_reals(s, S::load(4.0)) != numeric::Ordering::less || k == v_.limit + 1) return true;
    }
  }

  bool strip(int x1, int y1, int x2, int y2) const {
    for (int r = y1; r <= y2; ++r)
      for (int c = x1; c <= x2; ++c)
        if (!pixel_fits(c, r)) return false;
    return true;
  }

  // False when the run ends inside the render, with end_ saying how.
  bool render_frame() {
    if (!pixel_fits(0, 0)) {
      end_ = End::overflow;
      return false;
    }
    if (pos_ == input_.size()) {
      end_ = End::input_ended;
      return false;
    }
    ++pos_;
    return true;
  }

  std::string_view input_;
  std::size_t pos_ = 0;
  ViewState v_;
  End end_ = End::input_ended;
};

// Byte streams of every kind: any byte at all, with a lean towards the command keys, held keys, and
// long dives towards either end of the zoom.
std::string hostile_bytes(Rng& rng) {
  std::string bytes;
  const int length = rng.between(0, 1500);
  // Where the stream leans: nowhere, or towards a zoom end or a limit end.
  const char dive = " +-.,"[rng.below(5)];
  while (static_cast<int>(bytes.size()) < length) {
    const int r = rng.below(100);
    if (dive != ' ' && r < 40) {
      bytes.append(static_cast<std::size_t>(rng.between(2, 60)), dive);
    } else if (r < 45) {
      bytes.append(static_cast<std::size_t>(rng.between(2, 12)),
                   kCommandKeys[static_cast<std::size_t>(rng.below(8))]);
    } else if (r < 80) {
      bytes.push_back(kCommandKeys[static_cast<std::size_t>(rng.below(8))]);
    } else {
      std::uint8_t b = rng.byte();
      if (b == kEscape) b = 'e';
      bytes.push_back(static_cast<char>(b));
    }
  }
  // A quarter of the streams hold an Escape somewhere.
  if (!bytes.empty() && rng.one_in(4))
    bytes[static_cast<std::size_t>(rng.below(static_cast<int>(bytes.size())))] = static_cast<char>(kEscape);
  return bytes;
}

TEST(HostileBytes, RedirectedStreamsEndInOrderWithTheViewWorkedOutApart) {
  Rng rng(77);
  int ends[3] = {};
  for (int i = 0; i < 150 / kScale; ++i) {
    const std::string input = hostile_bytes(rng);
    RedirectedModel model(input);
    const RedirectedModel::End end = model.run();
    ++ends[static_cast<int>(end)];

    velmyr::testing::HeadlessFrontEnd front_end;
    const auto program = velmyr::testing::fresh_run(front_end);
    front_end.input_terminal = false;
    front_end.input = input;
    // Software arithmetic must give the same view to the bit.
    if (i % 4 == 3) front_end.environment_variables["NO87"] = kNo87;
    const int exit_code = explorer::run_program(*program);
    SCOPED_TRACE("stream " + std::to_string(i) + " of " + std::to_string(input.size()) + " bytes");
    ASSERT_TRUE(ended_in_order(exit_code, front_end));
    if (end == RedirectedModel::End::overflow) {
      EXPECT_EQ(output_after_echo(front_end).rfind("\r\nOverflow", 0), 0u) << front_end.output;
    } else {
      EXPECT_EQ(output_after_echo(front_end), "");
      EXPECT_TRUE(view_is_sound(program->explorer.view));
    }
    // Every byte up to the end was taken, and none after an Escape or a fault.
    const ViewState& v = program->explorer.view;
    const ViewState& m = model.view();
    EXPECT_EQ(v.centre_re, m.centre_re);
    EXPECT_EQ(v.centre_im, m.centre_im);
    EXPECT_EQ(v.step, m.step);
    EXPECT_EQ(v.zoom, m.zoom);
    EXPECT_EQ(v.limit, m.limit);
    if (::testing::Test::HasFailure()) break;
  }
  // The streams reach every way out.
  EXPECT_GT(ends[0], 0);
  EXPECT_GT(ends[1], 0);
  EXPECT_GT(ends[2], 0);
}

TEST(HostileKeys, RandomSessionsEndInOrderAndKeepTheViewSound) {
  const Lean leans[] = {Lean::balanced, Lean::zoom_in, Lean::zoom_out, Lean::limit_up, Lean::limit_down};
  int overflow_ends = 0;
  std::uint64_t picture_checks = 0;
  for (std::uint64_t seed = 1; seed <= 40 / kScale; ++seed) {
    SessionPlan plan;
    plan.seed = seed;
    plan.lean = leans[seed % 5];
    // Zoom sessions need about 1,018 zoom-ins (or 511 zoom-outs) taken to reach the overflow ends.
    plan.steps = plan.lean == Lean::zoom_in || plan.lean == Lean::zoom_out ? 1600 : 800;
    plan.escape_keys = seed % 3 == 0;
    plan.software_arithmetic = seed % 4 == 0;
    KeySession session(plan);
    session.run();
    overflow_ends += session.ended_by_overflow();
    picture_checks += session.picture_checks();
    if (::testing::Test::HasFailure()) break;
  }
  // The drivers must reach what they are meant to exercise.
  EXPECT_GT(overflow_ends, 0);
  EXPECT_GT(picture_checks, 0u);
}

TEST(HostileKeys, LongSoakKeepsTheViewSoundAndTheHeapFlat) {
  SessionPlan plan;
  plan.seed = 20260;
  plan.soak = true;
  plan.steps = 300000 / kScale;
  plan.escape_keys = false;
  plan.full_render_budget = 5e6;
  KeySession session(plan);
  session.run();
  EXPECT_GE(session.passes(), static_cast<std::uint64_t>(plan.steps));
  EXPECT_GT(session.picture_checks(), 0u);
  ASSERT_TRUE(session.heap_measured());
  // Anything the loop kept per pass would show here as megabytes.
  EXPECT_LE(session.heap_growth(), 64 * 1024);
}

}  // namespace
}  // namespace velmyr::explorer
