#include "explorer/poster_render.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "explorer/call_sites.h"
#include "explorer/pixel_rule.h"
#include "explorer/render_pool.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::explorer {

namespace {

// A piece of a band is a picture's width of one row: a scale's row has `scale` of them.
constexpr int kPieceColumns = kPictureColumns;
// Pixels in a band, about: a megabyte of counts, and enough pieces that the workers run out of them
// at nearly the same time.
constexpr int kBandPixels = 1 << 20;
// Bands in work at once, each in a buffer of its own: the one being written to the file, and two
// ahead, so that a worker the system holds back in one band holds up no other worker.
constexpr int kBandsInWork = 3;

// The poster's pieces in row order, numbered from 0; a band is band_pieces of them. The threads
// take the next piece below `allowed`, which reaches the end of the band kBandsInWork - 1 ahead of
// the one being handed over; a band's buffer is reused for the band kBandsInWork further on only
// once the band has been handed over.
struct PosterThreads {
  const PosterWork& work;
  const ViewState view;
  const int width, per_row, band_rows, band_pieces;
  const std::int64_t pieces;
  const std::function<bool()>& stopped;
  std::array<std::vector<std::uint8_t>, kBandsInWork> buffers;

  std::mutex mutex;
  std::condition_variable more;  // `allowed` grew, or the threads are to end
  std::condition_variable done;  // a band's last piece is in
  bool stopping = false;         // guarded by mutex
  alignas(64) std::atomic<std::int64_t> next{0};
  alignas(64) std::atomic<std::int64_t> allowed{0};
  // The pieces computed (or dropped) of the band in each buffer.
  alignas(64) std::array<std::atomic<int>, kBandsInWork> done_in_band{};
  std::vector<std::thread> threads;

  int band_of(std::int64_t piece) const { return static_cast<int>(piece / band_pieces); }
  int rows_of_band(int band) const { return std::min(band_rows, width - band * band_rows); }
  int pieces_of_band(int band) const { return rows_of_band(band) * per_row; }
  std::int64_t end_of_band(int band) const {
    return std::min(pieces, static_cast<std::int64_t>(band + 1) * band_pieces);
  }

  // The next piece that may be taken; false when there is none yet.
  bool take_piece(std::int64_t& piece) {
    std::int64_t n = next.load(std::memory_order_relaxed);
    for (;;) {
      // Acquire: the band whose buffer the piece goes to has been handed over before.
      if (n >= allowed.load(std::memory_order_acquire)) return false;
      if (next.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) {
        piece = n;
        return true;
      }
    }
  }

  void compute_piece(std::int64_t piece) {
    const int band = band_of(piece);
    const int in_band = static_cast<int>(piece - static_cast<std::int64_t>(band) * band_pieces);
    const int row = in_band / per_row, column = in_band % per_row * kPieceColumns;
    const int margin = poster_margin(work.scale);
    std::uint8_t* const counts = buffers[static_cast<std::size_t>(band % kBandsInWork)].data() +
                                 static_cast<std::size_t>(row) * width + column;
    numeric::with_backend(work.arithmetic.backend, [&](auto b) {
      return escape_counts_of_run<decltype(b)>(
          view, PixelRun{column - margin, band * band_rows + row - margin, 1, 0, kPieceColumns}, counts,
          stopped, work.arithmetic.lanes);
    });
    // The counts are seen before the count of pieces done (release), by whoever reads it last.
    std::atomic<int>& done_here = done_in_band[static_cast<std::size_t>(band % kBandsInWork)];
    if (done_here.fetch_add(1, std::memory_order_acq_rel) + 1 == pieces_of_band(band)) {
      const std::lock_guard lock(mutex);
      done.notify_all();
    }
  }

  void worker() {
    // The processor's arithmetic settings belong to each thread.
    numeric::load_arithmetic_settings();
    for (;;) {
      std::int64_t piece = 0;
      if (take_piece(piece)) {
        compute_piece(piece);
        continue;
      }
      std::unique_lock lock(mutex);
      more.wait(lock, [&] {
        return stopping || next.load(std::memory_order_relaxed) < allowed.load(std::memory_order_relaxed);
      });
      if (stopping) return;
    }
  }

  bool band_done(int band) const {
    return done_in_band[static_cast<std::size_t>(band % kBandsInWork)].load(std::memory_order_acquire) ==
           pieces_of_band(band);
  }

  // This thread takes pieces too, of this band or the ones ahead, until the band is complete.
  void finish_band(int band) {
    std::int64_t piece = 0;
    while (!band_done(band) && take_piece(piece)) compute_piece(piece);
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return band_done(band); });
  }

  // The band is handed over: its buffer takes the band kBandsInWork further on.
  void release_band(int band) {
    done_in_band[static_cast<std::size_t>(band % kBandsInWork)].store(0, std::memory_order_relaxed);
    const std::lock_guard lock(mutex);
    allowed.store(end_of_band(band + kBandsInWork), std::memory_order_release);
    more.notify_all();
  }

  PosterThreads(const PosterWork& w, const std::function<bool()>& s)
      : work(w),
        view(poster_view(w.place, w.scale)),
        width(poster_side(w.scale)),
        per_row(width / kPieceColumns),
        band_rows(poster_band_rows(w.scale)),
        band_pieces(band_rows * per_row),
        pieces(static_cast<std::int64_t>(width) * per_row),
        stopped(s) {
    for (auto& buffer : buffers) buffer.resize(static_cast<std::size_t>(band_rows) * width);
    allowed.store(end_of_band(kBandsInWork - 1), std::memory_order_relaxed);
    try {
      for (int i = 1; i < work.workers; ++i) threads.emplace_back([this] { worker(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for still share the work.
    }
  }
  // Also when a fault unwinds: every thread leaves its piece and ends before the buffers go.
  ~PosterThreads() {
    {
      const std::lock_guard lock(mutex);
      stopping = true;
      allowed.store(0, std::memory_order_relaxed);
      more.notify_all();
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
    numeric::at_site(RenderPosterSite::faulting_pixel);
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
  numeric::at_site(RenderPosterSite::bands);
  PosterThreads threads(work, stopped);
  const int side = threads.width;
  for (int band = 0; band * threads.band_rows < side; ++band) {
    threads.finish_band(band);
    if (stopped()) return false;
    const int rows = threads.rows_of_band(band), first = band * threads.band_rows;
    const std::span<std::uint8_t> counts(threads.buffers[static_cast<std::size_t>(band % kBandsInWork)].data(),
                                         static_cast<std::size_t>(rows) * side);
    raise_faults(work, threads.view, counts, first, side);
    if (!take_band(PosterBand{first, rows, side, counts})) return false;
    threads.release_band(band);
  }
  return !stopped();
}

}  // namespace velmyr::explorer
