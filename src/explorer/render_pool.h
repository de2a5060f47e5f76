#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "explorer/view_state.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::explorer {

inline constexpr int kPictureRows = 200;
inline constexpr int kPictureColumns = 200;
inline constexpr int kMaxRenderWorkers = 256;

// A piece of a frame's work: `count` pixels of row `row` from column `column` on. The frame is cut
// into pieces in pixel order; the first row's pieces start small and double, so that the first
// pixels are known soon (a key often stops a frame at once), the rest are half rows, and the last
// rows quarter rows, so that the workers run out of work at nearly the same time.
struct FramePiece {
  int row = 0, column = 0, count = 0;
};
inline constexpr int kFirstRowPieces = 7;  // 4, 4, 8, 16, 32, 64 and 72 pixels
inline constexpr int kQuarterRows = 8;
inline constexpr int kFirstQuarterPiece = kFirstRowPieces + (kPictureRows - 1 - kQuarterRows) * 2;
inline constexpr int kFramePieces = kFirstQuarterPiece + kQuarterRows * 4;
constexpr FramePiece frame_piece(int piece) {
  if (piece < kFirstRowPieces) {
    const int column = piece == 0 ? 0 : 2 << piece;
    const int end = piece == kFirstRowPieces - 1 ? kPictureColumns : 4 << piece;
    return {0, column, end - column};
  }
  if (piece < kFirstQuarterPiece) {
    const int half_rows = piece - kFirstRowPieces;
    return {1 + half_rows / 2, (half_rows % 2) * (kPictureColumns / 2), kPictureColumns / 2};
  }
  const int quarter_rows = piece - kFirstQuarterPiece;
  return {kPictureRows - kQuarterRows + quarter_rows / 4, (quarter_rows % 4) * (kPictureColumns / 4),
          kPictureColumns / 4};
}
static_assert(frame_piece(0).count == 4 && frame_piece(1).column == 4 && frame_piece(2).column == 8 &&
              frame_piece(6).column == 128 && frame_piece(6).count == 72);
static_assert(frame_piece(kFirstQuarterPiece - 1).row == kPictureRows - kQuarterRows - 1 &&
              frame_piece(kFirstQuarterPiece - 1).column == kPictureColumns / 2 &&
              frame_piece(kFirstQuarterPiece).row == kPictureRows - kQuarterRows &&
              frame_piece(kFirstQuarterPiece).column == 0);
static_assert(frame_piece(kFramePieces - 1).row == kPictureRows - 1 &&
              frame_piece(kFramePieces - 1).column == kPictureColumns * 3 / 4 &&
              frame_piece(kFramePieces - 1).count == kPictureColumns / 4);

// The workers for `processors` processors: one each, 1..kMaxRenderWorkers.
int render_workers_for(int processors);
// One per hardware thread: the pool's number of workers until a run sets its own.
int default_render_workers();

// The worker threads that compute a full frame's escape counts, piece by piece in order, ahead of
// the explorer's thread, which writes them to the screen; with n workers, n - 1 threads, the
// explorer's thread being the n-th. One in each explorer. A worker is handed the pool alone: it
// reads its own copy of the frame's view and arithmetic, computes a piece into a buffer of its own,
// copies it into `counts` and marks it ready, and never calls anything that raises (a pixel that
// would fault is handed over as kFaultingPixel).
//
// Pieces are taken and handed over without the lock: a worker takes the next piece from `claim`
// and, once its counts are in place, stamps the piece's ready mark with the frame's generation. The
// mutex is taken once per frame by each worker. The explorer's thread never sleeps in a frame: while
// the piece it needs is not ready, it computes the next piece that nobody has taken, as a worker
// does, and when every piece is taken, the one it needs, into its own buffer, until that piece's
// worker has it ready. So no processor waits for it, it never waits for a processor at the end of a
// frame, and a worker that the system holds back does not hold up the frame. Idle workers sleep; a
// frame starts only when every worker has left the one before, so that the counts of one piece are
// only ever written by one worker of the frame in hand.
//
// With one worker there are no threads: the explorer's thread computes every count itself.
struct RenderPool {
  // `claim` holds the generation of the frame in hand above the next piece to take
  // (kPieceBits bits); the next piece is kFramePieces when there is none left.
  static constexpr int kPieceBits = 16;
  static constexpr std::uint64_t kPieceMask = (std::uint64_t{1} << kPieceBits) - 1;
  static_assert(kFramePieces < kPieceMask);

  std::mutex mutex;
  // From here to `workers_in_frame`, guarded by mutex.
  std::condition_variable work_ready;  // idle workers sleep here
  std::condition_variable rested;      // workers_in_frame fell to 0
  bool stopping = false;               // the threads are to end
  // The frame in hand. A piece counts only if the generation it was computed under is still the
  // pool's: ending a frame bumps it, and every piece of older work is then dropped. Generation 0 is
  // never a frame's, so that no ready mark holds it.
  std::uint64_t generation = 1;
  ViewState view;
  numeric::ArithmeticState arithmetic;
  int workers_in_frame = 0;  // workers between taking a frame and leaving it

  // Without the lock. Each on a cache line of its own: `claim` changes with every piece taken,
  // `live_generation` is read after every pixel and changes only between frames.
  alignas(64) std::atomic<std::uint64_t> claim{(std::uint64_t{1} << kPieceBits) | kFramePieces};
  alignas(64) std::atomic<std::uint64_t> live_generation{1};
  // The generation whose counts `counts` holds, per piece; written after the counts (release).
  alignas(64) std::array<std::atomic<std::uint64_t>, kFramePieces> ready{};
  alignas(64) std::array<std::array<std::uint8_t, kPictureColumns>, kPictureRows> counts{};

  // The explorer's thread alone reads and changes these two.
  int wanted_workers = default_render_workers();
  std::vector<std::thread> workers;

  RenderPool() = default;
  RenderPool(const RenderPool&) = delete;
  RenderPool& operator=(const RenderPool&) = delete;
  // Stops and joins the threads (at the end of the run), before anything they use goes.
  ~RenderPool();
};

// Sets the number of workers, 1..kMaxRenderWorkers; threads start with the next frame. Waits for
// the present threads to drop their pieces and end.
void set_render_workers(RenderPool& pool, int workers);
int render_workers(const RenderPool& pool);
// Starts the worker threads if they are not running yet; how many run beside the explorer's thread
// (0 with one worker, or when the system gives no threads: then the explorer's thread computes every
// count itself).
int start_render_workers(RenderPool& pool);

// A full frame handed to the running workers for as long as it lives: its pieces from first_piece on
// are computed in order, ahead of counts_of_piece. Starting it waits for the workers to leave the
// frame before; ending it, also by an exception, drops the work still in hand.
struct FrameInFlight {
  FrameInFlight(RenderPool& pool, const ViewState& view, const numeric::ArithmeticState& arithmetic,
                int first_piece);
  ~FrameInFlight();
  FrameInFlight(const FrameInFlight&) = delete;
  FrameInFlight& operator=(const FrameInFlight&) = delete;

 private:
  RenderPool& pool_;
};

// The counts of piece `piece` of the frame in flight, 1..255 or kFaultingPixel: the workers', once
// ready, or computed into `own` on this thread when no worker has taken the piece yet. Pieces are
// asked for in order.
const std::uint8_t* counts_of_piece(RenderPool& pool, int piece,
                                    std::array<std::uint8_t, kPictureColumns>& own);

// Blocks until no worker is in a frame (for tests and benchmarks: the pool is at rest).
void wait_for_rest(RenderPool& pool);

}  // namespace velmyr::explorer
