#include "explorer/poster_render.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "explorer/pixel_rule.h"
#include "explorer/render_pool.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::explorer {

namespace {

// A piece of a band is a picture's width of one row: a scale's row has `scale` of them.
constexpr int kPieceColumns = kPictureColumns;
// Pixels in a band, about: a megabyte of counts, twice over (one band written while the next is
// computed), and enough pieces that the workers run out of them at nearly the same time.
constexpr int kBandPixels = 1 << 20;

// The band in work. `claim` holds the band's generation above the next piece to take, so that a
// worker late from an earlier band can never take a piece of a later one.
struct BandInWork {
  static constexpr int kPieceBits = 32;
  std::mutex mutex;
  std::condition_variable started;  // a band, or the end, for the workers
  std::condition_variable done;     // every piece of the band is computed or dropped
  bool stopping = false;            // guarded by mutex, as are the four fields below
  std::uint64_t generation = 0;
  std::uint8_t* counts = nullptr;
  int first_row = 0;
  int pieces = 0;
  alignas(64) std::atomic<std::uint64_t> claim{0};
  alignas(64) std::atomic<int> pieces_done{0};
};

struct PosterThreads {
  const PosterWork& work;
  const ViewState view;
  const int width;
  const std::function<bool()>& stopped;
  BandInWork band;
  std::vector<std::thread> threads;

  // The next piece of band `generation`, which has `pieces`; false when it has none left.
  bool take_piece(std::uint64_t generation, int pieces, int& piece) {
    std::uint64_t claim = band.claim.load(std::memory_order_relaxed);
    for (;;) {
      if ((claim >> BandInWork::kPieceBits) != generation) return false;
      const int next = static_cast<int>(claim & 0xFFFFFFFFu);
      if (next >= pieces) return false;
      if (band.claim.compare_exchange_weak(claim, claim + 1, std::memory_order_relaxed)) {
        piece = next;
        return true;
      }
    }
  }

  // Computes the pieces of band `generation` that nobody has taken, until none is left.
  void work_on_band(std::uint64_t generation, std::uint8_t* counts, int first_row, int pieces) {
    const int margin = poster_margin(work.scale);
    const int per_row = width / kPieceColumns;
    int piece = 0;
    while (take_piece(generation, pieces, piece)) {
      const int row = piece / per_row, column = piece % per_row * kPieceColumns;
      numeric::with_backend(work.arithmetic.backend, [&](auto b) {
        return escape_counts_of_run<decltype(b)>(
            view, PixelRun{column - margin, first_row + row - margin, 1, 0, kPieceColumns},
            counts + static_cast<std::size_t>(row) * width + column, stopped, work.arithmetic.lanes);
      });
      // The counts are seen before the count of pieces done (release), by whoever reads it last.
      if (band.pieces_done.fetch_add(1, std::memory_order_acq_rel) + 1 == pieces) {
        const std::lock_guard lock(band.mutex);
        band.done.notify_all();
      }
    }
  }

  void worker() {
    // The processor's arithmetic settings belong to each thread.
    numeric::load_arithmetic_settings();
    std::uint64_t seen = 0;
    std::unique_lock lock(band.mutex);
    for (;;) {
      band.started.wait(lock, [&] { return band.stopping || band.generation != seen; });
      if (band.stopping) return;
      seen = band.generation;
      std::uint8_t* const counts = band.counts;
      const int first_row = band.first_row, pieces = band.pieces;
      lock.unlock();
      work_on_band(seen, counts, first_row, pieces);
      lock.lock();
    }
  }

  // Hands rows first_row.. to the threads; they are ready once finish_band returns.
  void start_band(std::uint8_t* counts, int first_row, int rows) {
    const std::lock_guard lock(band.mutex);
    ++band.generation;
    band.counts = counts;
    band.first_row = first_row;
    band.pieces = rows * (width / kPieceColumns);
    band.pieces_done.store(0, std::memory_order_relaxed);
    band.claim.store(band.generation << BandInWork::kPieceBits, std::memory_order_relaxed);
    band.started.notify_all();
  }

  // This thread takes pieces too, then waits for those in other hands.
  void finish_band() {
    std::uint64_t generation = 0;
    std::uint8_t* counts = nullptr;
    int first_row = 0, pieces = 0;
    {
      const std::lock_guard lock(band.mutex);
      generation = band.generation;
      counts = band.counts;
      first_row = band.first_row;
      pieces = band.pieces;
    }
    work_on_band(generation, counts, first_row, pieces);
    std::unique_lock lock(band.mutex);
    band.done.wait(lock, [&] { return band.pieces_done.load(std::memory_order_acquire) == pieces; });
  }

  PosterThreads(const PosterWork& w, const std::function<bool()>& s)
      : work(w), view(poster_view(w.place, w.scale)), width(poster_side(w.scale)), stopped(s) {
    try {
      for (int i = 1; i < work.workers; ++i) threads.emplace_back([this] { worker(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for still share the work.
    }
  }
  // Also when a fault unwinds: every thread leaves its piece and ends before the band's memory goes.
  ~PosterThreads() {
    {
      const std::lock_guard lock(band.mutex);
      band.stopping = true;
      band.claim.store(0, std::memory_order_relaxed);
      band.started.notify_all();
    }
    for (std::thread& thread : threads) thread.join();
  }
  PosterThreads(const PosterThreads&) = delete;
  PosterThreads& operator=(const PosterThreads&) = delete;
};

// The pixels the workers found faulting are taken again with the faulting rule, here, in row order,
// so that the first one's fault is raised where the poster stands.
void raise_faults(const PosterWork& work, const ViewState& view, std::span<std::uint8_t> counts, int first_row,
                  int width) {
  const int margin = poster_margin(work.scale);
  for (std::size_t at = 0; at < counts.size(); ++at) {
    if (counts[at] != kFaultingPixel) [[likely]]
      continue;
    const int c = static_cast<int>(at % static_cast<std::size_t>(width)) - margin;
    const int r = first_row + static_cast<int>(at / static_cast<std::size_t>(width)) - margin;
    numeric::at_site(2);
    counts[at] = static_cast<std::uint8_t>(numeric::with_backend(
        work.arithmetic.backend, [&](auto b) { return escape_count_with<decltype(b)>(c, r, view); }));
  }
}

}  // namespace

bool is_poster_scale(int scale) { return scale >= 1 && scale <= kMaxPosterScale && std::has_single_bit(
                                             static_cast<unsigned>(scale)); }

int poster_side(int scale) { return kPictureColumns * scale; }

int poster_margin(int scale) { return (kPictureColumns / 2) * (scale - 1); }

int poster_band_rows(int scale) { return std::clamp(kBandPixels / poster_side(scale), 1, poster_side(scale)); }

ViewState poster_view(const ViewState& place, int scale) {
  namespace n = numeric;
  ViewState view = place;
  // Exact: the step is a power of two times the start step, far above the smallest subnormal.
  view.step = n::store(n::div(n::load(place.step), n::to_real(scale)));
  return view;
}

bool render_poster(const PosterWork& work, const std::function<bool(const PosterBand&)>& take_band,
                   const std::function<bool()>& stopped) {
  const numeric::ProcedureScope scope{numeric::CodeUnit::render_poster};
  numeric::at_site(1);
  const int side = poster_side(work.scale), band_rows = poster_band_rows(work.scale);
  // Before the threads, so that they have left them when the buffers go.
  std::vector<std::uint8_t> buffers[2];
  for (auto& buffer : buffers) buffer.resize(static_cast<std::size_t>(band_rows) * side);
  PosterThreads threads(work, stopped);
  threads.start_band(buffers[0].data(), 0, std::min(band_rows, side));
  threads.finish_band();
  for (int first = 0, b = 0; first < side; first += band_rows, b ^= 1) {
    if (stopped()) return false;
    const int rows = std::min(band_rows, side - first), next = first + band_rows;
    if (next < side) threads.start_band(buffers[b ^ 1].data(), next, std::min(band_rows, side - next));
    const std::span<std::uint8_t> counts(buffers[b].data(), static_cast<std::size_t>(rows) * side);
    raise_faults(work, threads.view, counts, first, side);
    if (!take_band(PosterBand{first, rows, side, counts})) return false;
    if (next < side) threads.finish_band();
  }
  return !stopped();
}

}  // namespace velmyr::explorer
