#include "explorer/render_pool.h"

#include <algorithm>
#include <system_error>

#include "explorer/pixel_rule.h"

namespace velmyr::explorer {

namespace {

// How many times a worker with nothing to do looks again, giving way to other threads between
// looks, before it sleeps: about 0.7 ms here, longer than the last pieces of a frame take and the
// gap to a frame drawn right after it, so that it starts on that frame at once; a woken thread can
// wait for a processor far longer.
constexpr int kLooksBeforeSleeping = 512;

std::uint64_t generation_of(std::uint64_t claim) { return claim >> RenderPool::kPieceBits; }
int piece_of(std::uint64_t claim) { return static_cast<int>(claim & RenderPool::kPieceMask); }
std::uint64_t claim_of(std::uint64_t generation, int piece) {
  return (generation << RenderPool::kPieceBits) | static_cast<std::uint64_t>(piece);
}

bool pieces_left(const RenderPool& pool) {
  return piece_of(pool.claim.load(std::memory_order_relaxed)) < kFramePieces;
}

// Takes the next piece of frame `generation`; false when that frame has none left or has ended.
bool take_piece(RenderPool& pool, std::uint64_t generation, int& piece) {
  std::uint64_t claim = pool.claim.load(std::memory_order_relaxed);
  for (;;) {
    if (generation_of(claim) != generation || piece_of(claim) >= kFramePieces) return false;
    if (pool.claim.compare_exchange_weak(claim, claim + 1, std::memory_order_relaxed)) {
      piece = piece_of(claim);
      return true;
    }
  }
}

template <class Cancelled>
bool compute_piece_into(const ViewState& view, const numeric::ArithmeticState& arithmetic, int piece,
                        std::uint8_t* counts, Cancelled&& cancelled) {
  const FramePiece where = frame_piece(piece);
  return numeric::with_backend(arithmetic.backend, [&](auto b) {
    return escape_counts_of_run<decltype(b)>(view, PixelRun{where.column, where.row, 1, 0, where.count},
                                             counts, cancelled, arithmetic.lanes);
  });
}

// Piece `piece` of frame `generation`, computed into `counts` and handed over: copied into the
// pool's counts and marked ready. False when the frame ended before it was done.
template <class Cancelled>
bool compute_piece(RenderPool& pool, std::uint64_t generation, const ViewState& view,
                   const numeric::ArithmeticState& arithmetic, int piece,
                   std::array<std::uint8_t, kPictureColumns>& counts, Cancelled&& cancelled) {
  if (!compute_piece_into(view, arithmetic, piece, counts.data(), cancelled)) return false;
  const FramePiece where = frame_piece(piece);
  std::copy_n(counts.begin(), where.count,
              pool.counts[static_cast<std::size_t>(where.row)].begin() + where.column);
  // The mark is seen after the counts.
  pool.ready[static_cast<std::size_t>(piece)].store(generation, std::memory_order_release);
  return true;
}

// The pieces of frame `generation` that this worker takes, computed until none is left or the frame
// ends.
void work_on_frame(RenderPool& pool, std::uint64_t generation, const ViewState& view,
                   const numeric::ArithmeticState& arithmetic,
                   std::array<std::uint8_t, kPictureColumns>& counts) {
  const auto cancelled = [&] { return pool.live_generation.load(std::memory_order_relaxed) != generation; };
  int piece = 0;
  while (take_piece(pool, generation, piece)) {
    if (!compute_piece(pool, generation, view, arithmetic, piece, counts, cancelled)) return;
  }
}

// One worker: sleeps until a frame has pieces to take, works on it with its own copies of the
// frame's view and arithmetic, and looks for the next frame for a while before it sleeps again.
void work(RenderPool& pool) {
  // The processor's arithmetic settings belong to each thread.
  numeric::load_arithmetic_settings();
  std::array<std::uint8_t, kPictureColumns> counts{};  // this worker's own
  std::unique_lock lock(pool.mutex);
  for (;;) {
    if (!pool.stopping && !pieces_left(pool)) {
      lock.unlock();
      for (int look = 0; look < kLooksBeforeSleeping && !pieces_left(pool); ++look) std::this_thread::yield();
      lock.lock();
      pool.work_ready.wait(lock, [&] { return pool.stopping || pieces_left(pool); });
    }
    if (pool.stopping) return;
    // A frame starts and ends under the lock, so its generation, view and arithmetic go together.
    const std::uint64_t generation = pool.generation;
    const ViewState view = pool.view;
    const numeric::ArithmeticState arithmetic = pool.arithmetic;
    ++pool.workers_in_frame;
    lock.unlock();
    work_on_frame(pool, generation, view, arithmetic, counts);
    lock.lock();
    // Pieces left now are a newer frame's: this one's are all taken, or it has ended.
    if (--pool.workers_in_frame == 0) pool.rested.notify_all();
  }
}

void stop_workers(RenderPool& pool) {
  {
    const std::lock_guard lock(pool.mutex);
    pool.stopping = true;
    pool.work_ready.notify_all();
  }
  for (std::thread& worker : pool.workers) worker.join();
  pool.workers.clear();
  const std::lock_guard lock(pool.mutex);
  pool.stopping = false;
}

}  // namespace

RenderPool::~RenderPool() { stop_workers(*this); }

int render_workers_for(int processors) { return std::clamp(processors, 1, kMaxRenderWorkers); }

int default_render_workers() {
  return render_workers_for(static_cast<int>(std::min(std::thread::hardware_concurrency(), 1024u)));
}

void set_render_workers(RenderPool& pool, int workers) {
  workers = std::clamp(workers, 1, kMaxRenderWorkers);
  if (workers == pool.wanted_workers) return;
  stop_workers(pool);
  pool.wanted_workers = workers;
}

int render_workers(const RenderPool& pool) { return pool.wanted_workers; }

int start_render_workers(RenderPool& pool) {
  if (pool.wanted_workers > 1 && pool.workers.empty()) {
    try {
      // The explorer's thread is one of the workers.
      for (int i = 1; i < pool.wanted_workers; ++i) {
        pool.workers.emplace_back([&pool] { work(pool); });
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked for still share the work; none leaves it to the explorer's thread
      // from now on, as one worker does.
      pool.wanted_workers = static_cast<int>(pool.workers.size()) + 1;
    }
  }
  return static_cast<int>(pool.workers.size());
}

FrameInFlight::FrameInFlight(RenderPool& pool, const ViewState& view,
                             const numeric::ArithmeticState& arithmetic, int first_piece)
    : pool_(pool) {
  std::unique_lock lock(pool.mutex);
  pool.rested.wait(lock, [&] { return pool.workers_in_frame == 0; });
  pool.view = view;
  pool.arithmetic = arithmetic;
  pool.claim.store(claim_of(pool.generation, first_piece), std::memory_order_relaxed);
  pool.work_ready.notify_all();
}

FrameInFlight::~FrameInFlight() {
  RenderPool& pool = pool_;
  const std::lock_guard lock(pool.mutex);
  ++pool.generation;
  pool.live_generation.store(pool.generation, std::memory_order_relaxed);
  pool.claim.store(claim_of(pool.generation, kFramePieces), std::memory_order_relaxed);
}

const std::uint8_t* counts_of_piece(RenderPool& pool, int piece,
                                    std::array<std::uint8_t, kPictureColumns>& own) {
  const auto index = static_cast<std::size_t>(piece);
  // The frame in flight is this thread's, so its generation and view stay as they are meanwhile.
  const std::uint64_t generation = pool.generation;
  const auto ready = [&] { return pool.ready[index].load(std::memory_order_acquire) == generation; };
  const FramePiece where = frame_piece(piece);
  const std::uint8_t* const pooled = pool.counts[static_cast<std::size_t>(where.row)].data() + where.column;
  // While the piece is not ready, this thread works as the others do, on the next piece nobody has
  // taken: this piece itself, or one further on (the next key check waits for that one).
  int untaken = 0;
  while (!ready() && take_piece(pool, generation, untaken)) {
    if (untaken == piece) {
      compute_piece_into(pool.view, pool.arithmetic, piece, own.data(), [] { return false; });
      return own.data();
    }
    compute_piece(pool, generation, pool.view, pool.arithmetic, untaken, own, [] { return false; });
  }
  // Every piece is taken and this one is in work: this thread computes it too, until the worker's
  // counts are ready, so that a worker the system holds back never holds up the frame. The counts
  // are the same whichever thread's come first.
  if (ready() || !compute_piece_into(pool.view, pool.arithmetic, piece, own.data(), ready)) return pooled;
  return own.data();
}

void wait_for_rest(RenderPool& pool) {
  std::unique_lock lock(pool.mutex);
  pool.rested.wait(lock, [&] { return pool.workers_in_frame == 0; });
}

}  // namespace velmyr::explorer
