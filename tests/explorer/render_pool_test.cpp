#include "explorer/render_pool.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "explorer/renderers.h"
#include "support/backends.h"
#include "support/key_at_poll.h"
#include "support/whole_program.h"
#include "support/worst_view.h"
#include "support/worst_view.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::ProgramTest;

constexpr std::uint8_t kUntouched = 0xEE;
constexpr int kManyWorkers = 12;
constexpr int kPixels = kPictureRows * kPictureColumns;

std::size_t screen_offset(int pixel) {
  return static_cast<std::size_t>((pixel / kPictureColumns) * 320 + pixel % kPictureColumns);
}

// A full render on a screen filled with kUntouched, with `workers` workers, stopped by a key that
// the poll number `poll` finds (none for 0); the pool is at rest again when it returns.
class FrameTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    enter_graphics_mode();
  }

  void prepare(int workers, numeric::Backend arithmetic, const ViewState& start, std::uint64_t poll) {
    set_render_workers(explorer_record().render_pool, workers);
    numeric::arithmetic_state().backend = arithmetic;
    view() = start;
    screen().memory.fill(kUntouched);
    screen::clear_type_ahead(machine().keyboard);
    front_end.timed_events.clear();
    if (poll != 0) velmyr::testing::key_at_poll(front_end, machine().keyboard, poll, {'x', 0x2D});
  }

  std::vector<std::uint8_t> screen_after(int workers, numeric::Backend arithmetic, const ViewState& view,
                                         std::uint64_t poll) {
    prepare(workers, arithmetic, view, poll);
    // The pool's counts hold no count of this view before the frame, so that a count never handed
    // over shows on the screen instead of passing for one of an earlier frame.
    wait_for_rest(explorer_record().render_pool);
    const std::uint8_t never_a_count =
        view.limit <= 253 ? static_cast<std::uint8_t>(view.limit + 2) : kUntouched;
    for (auto& row : explorer_record().render_pool.counts) row.fill(never_a_count);
    render_frame(explorer_record());
    wait_for_rest(explorer_record().render_pool);
    const auto& memory = screen().memory;
    return {memory.begin(), memory.end()};
  }

  // The screen a one-thread render leaves when it stops after `written` pixels of `full`.
  static std::vector<std::uint8_t> stopped_after(const std::vector<std::uint8_t>& full, int written) {
    std::vector<std::uint8_t> expected(full.size(), kUntouched);
    for (int p = 0; p < written; ++p) expected[screen_offset(p)] = full[screen_offset(p)];
    return expected;
  }
};

// A view with every count from 1 to the limit: orbits of many lengths, so that workers finish
// pieces out of order.
ViewState mixed_view(std::int16_t limit) {
  ViewState v;
  v.centre_re = -0.75;
  v.centre_im = 0.1;
  v.step = std::ldexp(1.0, -8);
  v.limit = limit;
  return v;
}

// Pixel counts after which a key stops the frame: the first pixels, the first and last pixel of
// each of the first pieces and of the pieces where half rows give way to quarter rows, the ends of
// rows, the last pixel, and a spread between.
std::vector<int> interruption_points() {
  std::vector<int> points = {1, 2, 3, 199, 200, 201, 399, 400, 401, 12345, 20000, 20100, 39800, 39999, 40000};
  std::vector<int> pieces;
  for (int p = 0; p < kFirstRowPieces + 6; ++p) pieces.push_back(p);
  for (int p = kFirstQuarterPiece - 1; p < kFirstQuarterPiece + 2; ++p) pieces.push_back(p);
  pieces.push_back(kFramePieces - 1);
  for (int p : pieces) {
    const FramePiece piece = frame_piece(p);
    const int first = piece.row * kPictureColumns + piece.column + 1;
    points.push_back(first);
    points.push_back(first + piece.count - 1);
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<int> any(1, kPixels);
  for (int i = 0; i < 8; ++i) points.push_back(any(random));
  return points;
}

TEST_F(FrameTest, AKeyLeavesTheScreenOfAOneThreadRenderWithAnyNumberOfWorkers) {
  for (numeric::Backend arithmetic : velmyr::testing::kBackends) {
    const bool software = arithmetic == numeric::Backend::software;
    const ViewState view = mixed_view(software ? 30 : 90);
    const std::vector<std::uint8_t> full = screen_after(1, arithmetic, view, 0);
    ASSERT_EQ(full[screen_offset(kPixels - 1)] == kUntouched, false);
    for (int workers : {1, 2, kManyWorkers}) {
      for (int written : interruption_points()) {
        SCOPED_TRACE(::testing::Message() << (software ? "software" : "native") << ", " << workers
                                          << " workers, key after pixel " << written);
        ASSERT_EQ(screen_after(workers, arithmetic, view, static_cast<std::uint64_t>(written)),
                  stopped_after(full, written));
        // The stopping key was taken and dropped.
        EXPECT_TRUE(front_end.timed_events.empty());
        EXPECT_FALSE(screen::key_event_waiting(machine().keyboard));
      }
    }
  }
}

// A view in which pixel (199, 150) is the first whose first update overflows (z_im = 2 c_re c_im +
// c_im with c_re = 199 step, c_im = 150 step, and step^2 = DBL_MAX / 59,500), while every earlier
// pixel escapes at its first update.
ViewState view_faulting_at_row_150() {
  ViewState v;
  v.step = std::sqrt(DBL_MAX / 59500.0);
  v.centre_re = 100 * v.step;
  v.centre_im = 100 * v.step;
  v.limit = 254;
  return v;
}
constexpr int kFirstFaultingPixel = 150 * kPictureColumns + 199;

TEST_F(FrameTest, AFaultComesAtItsOwnPixelAfterEveryEarlierOneIsWrittenAndKeyChecked) {
  const ViewState view = view_faulting_at_row_150();
  std::string one_thread_report;
  for (numeric::Backend arithmetic : velmyr::testing::kBackends) {
    for (int workers : {1, 2, kManyWorkers}) {
      SCOPED_TRACE(::testing::Message() << (arithmetic == numeric::Backend::software ? "software" : "native")
                                        << ", " << workers << " workers");
      start_afresh();
      enter_graphics_mode();
      front_end.output.clear();
      prepare(workers, arithmetic, view, 0);
      EXPECT_EQ(screen::exit_code_after(machine(), [this] { render_frame(explorer_record()); }), 0);
      EXPECT_EQ(machine().lifecycle.error_number, numeric::kOverflow);
      wait_for_rest(explorer_record().render_pool);
      for (int p = 0; p < kPixels; ++p) {
        const std::uint8_t expected = p < kFirstFaultingPixel ? 1 : kUntouched;
        ASSERT_EQ(screen().memory[screen_offset(p)], expected) << p;
      }
      EXPECT_NE(front_end.output.find("Overflow in module VELMYR   at address 1100:0001"), std::string::npos)
          << front_end.output;
      if (one_thread_report.empty()) one_thread_report = front_end.output;
      EXPECT_EQ(front_end.output, one_thread_report);

      // A key found at the poll after the last pixel before the fault stops the frame first.
      start_afresh();
      enter_graphics_mode();
      const std::vector<std::uint8_t> stopped =
          screen_after(workers, arithmetic, view, static_cast<std::uint64_t>(kFirstFaultingPixel));
      EXPECT_EQ(machine().lifecycle.error_number, 0);
      EXPECT_EQ(stopped[screen_offset(kFirstFaultingPixel - 1)], 1);
      EXPECT_EQ(stopped[screen_offset(kFirstFaultingPixel)], kUntouched);
    }
  }
}

// Rectangles and full frames still agree pixel for pixel, with the work shared or not.
TEST_F(FrameTest, EveryNumberOfWorkersDrawsTheSamePicture) {
  const ViewState view = mixed_view(254);
  const std::vector<std::uint8_t> one = screen_after(1, numeric::Backend::native, view, 0);
  for (int workers : {2, 3, kManyWorkers, kMaxRenderWorkers}) {
    EXPECT_EQ(screen_after(workers, numeric::Backend::native, view, 0), one) << workers;
  }
  EXPECT_EQ(screen_after(kManyWorkers, numeric::Backend::software, view, 0), one);
}

// The explorer's thread is one of the workers: n workers are n - 1 threads beside it, and one is
// that thread alone.
TEST_F(FrameTest, TheExplorersThreadIsOneOfTheWorkers) {
  for (int workers : {1, 2, 3, kManyWorkers}) {
    set_render_workers(explorer_record().render_pool, workers);
    EXPECT_EQ(start_render_workers(explorer_record().render_pool), workers - 1) << workers << " workers";
    EXPECT_EQ(render_workers(explorer_record().render_pool), workers);
  }
}

// Frames one after the other, each stopped by a key somewhere or drawn in full, with no wait for
// the workers in between: a new frame never takes counts of the one before, whose workers may still be
// dropping their pieces when it starts.
TEST_F(FrameTest, FramesBackToBackTakeNothingOfTheFrameBefore) {
  const ViewState views[] = {mixed_view(90), mixed_view(40)};
  std::vector<std::uint8_t> full[2];
  for (int i = 0; i < 2; ++i) full[i] = screen_after(1, numeric::Backend::native, views[i], 0);
  ASSERT_NE(full[0], full[1]);
  std::mt19937 random(23);
  std::uniform_int_distribution<int> any(0, kPixels);
  for (int workers : {2, kManyWorkers}) {
    set_render_workers(explorer_record().render_pool, workers);
    for (int frame = 0; frame < 40; ++frame) {
      const int which = frame % 2;
      const int written = frame % 5 == 4 ? 0 : any(random);
      prepare(workers, numeric::Backend::native, views[which], static_cast<std::uint64_t>(written));
      render_frame(explorer_record());
      const auto& memory = screen().memory;
      ASSERT_EQ(std::vector<std::uint8_t>(memory.begin(), memory.end()),
                written == 0 ? full[which] : stopped_after(full[which], written))
          << workers << " workers, frame " << frame << ", key after pixel " << written;
    }
  }
  wait_for_rest(explorer_record().render_pool);
}

// A key at the first pixel of the worst frame: the workers drop their pieces and rest, and the pool
// serves the next frame in full.
TEST_F(FrameTest, AStoppedFrameLeavesThePoolAtRestAndReady) {
  const ViewState worst = velmyr::testing::kWorstView;
  for (int i = 0; i < 20; ++i) {
    const std::vector<std::uint8_t> stopped =
        screen_after(kManyWorkers, numeric::Backend::software, worst, 1);
    EXPECT_EQ(stopped[0], 255);
    EXPECT_EQ(stopped[1], kUntouched);
    const std::lock_guard lock(explorer_record().render_pool.mutex);
    EXPECT_EQ(explorer_record().render_pool.workers_in_frame, 0);
    EXPECT_EQ(explorer_record().render_pool.claim.load() & RenderPool::kPieceMask,
              static_cast<std::uint64_t>(kFramePieces));
  }
  const std::vector<std::uint8_t> full = screen_after(kManyWorkers, numeric::Backend::native, worst, 0);
  for (int p = 0; p < kPixels; ++p) ASSERT_EQ(full[screen_offset(p)], 255) << p;
}

#if VELMYR_HAVE_NATIVE_EXTENDED
std::uint16_t control_word() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}
void set_control_word(std::uint16_t control) { __asm__ volatile("fldcw %0" : : "m"(control)); }

// New threads start with the processor settings of the thread that made them; workers put their own
// in force. Here the explorer's thread rounds toward zero while the pool starts, which changes the
// counts of this view; with its own settings back, the pooled picture is still the software
// backend's, whichever thread computed which piece.
TEST_F(FrameTest, WorkersLoadTheirOwnArithmeticSettings) {
  // The rounding direction changes the count of one pixel of this view.
  ViewState view;
  view.centre_re = 0.28;
  view.centre_im = 0.008;
  view.step = std::ldexp(1.0, -12);
  view.limit = 254;
  const std::vector<std::uint8_t> exact = screen_after(1, numeric::Backend::software, view, 0);
  // A fresh run: no thread of the pool is left from before.
  start_afresh();
  enter_graphics_mode();
  const std::uint16_t saved = control_word();
  set_control_word(static_cast<std::uint16_t>(saved | 0x0C00));  // rounding toward zero
  const std::vector<std::uint8_t> rounded_here = screen_after(1, numeric::Backend::native, view, 0);
  set_render_workers(explorer_record().render_pool, kManyWorkers);
  ASSERT_EQ(start_render_workers(explorer_record().render_pool), kManyWorkers - 1);
  set_control_word(saved);
  ASSERT_NE(rounded_here, exact) << "rounding toward zero should change this view";
  // The explorer's thread takes a share of the pieces too: in some frames, that of the one pixel.
  for (int frame = 0; frame < 8; ++frame) {
    EXPECT_EQ(screen_after(kManyWorkers, numeric::Backend::native, view, 0), exact) << "frame " << frame;
  }
  // The threads made under the changed settings end with the run.
  start_afresh();
}
#endif

}  // namespace
}  // namespace velmyr::explorer
