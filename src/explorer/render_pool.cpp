#include "explorer/render_pool.h"

#include <algorithm>
#include <system_error>

#include "explorer/pixel_rule.h"

namespace velmyr::explorer {

namespace {

// One worker: sleeps until a piece is handed out, computes it with its own copies of the frame's view
// and backend, and hands the counts over unless the frame has ended meanwhile.
void work(RenderPool& pool) {
  // The processor's arithmetic settings belong to each thread.
  numeric::load_arithmetic_settings();
  std::array<std::uint8_t, kPictureColumns> counts{};  // this worker's own
  std::unique_lock lock(pool.mutex);
  for (;;) {
    pool.work_ready.wait(lock, [&] { return pool.stopping || pool.next_piece < kFramePieces; });
    if (pool.stopping) return;
    const int piece = pool.next_piece++;
    // Workers wake one another, one at a time while pieces are left, rather than all at once.
    if (pool.next_piece < kFramePieces) pool.work_ready.notify_one();
    const FramePiece where = frame_piece(piece);
    const std::uint64_t generation = pool.generation;
    const ViewState view = pool.view;
    const numeric::Backend backend = pool.backend;
    ++pool.busy;
    lock.unlock();
    const bool finished = numeric::with_backend(backend, [&](auto b) {
      return escape_counts_of_run<decltype(b)>(
          view, PixelRun{where.column, where.row, 1, 0, where.count}, counts.data(),
          [&] { return pool.live_generation.load(std::memory_order_relaxed) != generation; });
    });
    lock.lock();
    --pool.busy;
    if (finished && generation == pool.generation) {
      std::copy_n(counts.begin(), where.count,
                  pool.counts[static_cast<std::size_t>(where.row)].begin() + where.column);
      pool.piece_ready[static_cast<std::size_t>(piece)] = true;
      if (pool.awaited_piece == piece) pool.piece_done.notify_one();
    }
    if (pool.busy == 0) pool.rested.notify_all();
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

void set_render_workers(int workers) {
  RenderPool& pool = render_pool();
  workers = std::clamp(workers, 1, kMaxRenderWorkers);
  if (workers == pool.wanted_workers) return;
  stop_workers(pool);
  pool.wanted_workers = workers;
}

int render_workers() { return render_pool().wanted_workers; }

int start_render_workers() {
  RenderPool& pool = render_pool();
  if (pool.wanted_workers > 1 && pool.workers.empty()) {
    try {
      for (int i = 0; i < pool.wanted_workers; ++i) {
        pool.workers.emplace_back([&pool] { work(pool); });
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked for still share the work; none leaves it to the explorer's thread
      // from now on, as one worker does.
      pool.wanted_workers = std::max(1, static_cast<int>(pool.workers.size()));
    }
  }
  return static_cast<int>(pool.workers.size());
}

FrameInFlight::FrameInFlight(const ViewState& view, numeric::Backend backend, int first_piece) {
  RenderPool& pool = render_pool();
  const std::lock_guard lock(pool.mutex);
  pool.view = view;
  pool.backend = backend;
  pool.piece_ready.fill(false);
  pool.next_piece = first_piece;
  pool.work_ready.notify_one();
}

FrameInFlight::~FrameInFlight() {
  RenderPool& pool = render_pool();
  const std::lock_guard lock(pool.mutex);
  ++pool.generation;
  pool.live_generation.store(pool.generation, std::memory_order_relaxed);
  pool.next_piece = kFramePieces;
  pool.awaited_piece = -1;
}

const std::uint8_t* wait_for_piece(int piece) {
  RenderPool& pool = render_pool();
  std::unique_lock lock(pool.mutex);
  const auto index = static_cast<std::size_t>(piece);
  if (!pool.piece_ready[index]) {
    pool.awaited_piece = piece;
    pool.piece_done.wait(lock, [&] { return pool.piece_ready[index]; });
    pool.awaited_piece = -1;
  }
  const FramePiece where = frame_piece(piece);
  return pool.counts[static_cast<std::size_t>(where.row)].data() + where.column;
}

void wait_for_rest() {
  RenderPool& pool = render_pool();
  std::unique_lock lock(pool.mutex);
  pool.rested.wait(lock, [&] { return pool.busy == 0; });
}

}  // namespace velmyr::explorer
