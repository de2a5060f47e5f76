#include "explorer/renderers.h"

#include <algorithm>
#include <array>

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/render_pool.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"
#include "screen/key_polling.h"

namespace velmyr::explorer {

using numeric::at_site;

namespace {

constexpr auto kNeverCancelled = [] { return false; };

// The count of a pixel computed ahead, or, for one that would fault, the pixel taken again with the
// faulting rule on this thread: its fault is raised here, after every earlier pixel is written.
template <class B>
int count_to_write(int c, int r, std::uint8_t counted, const ViewState& v) {
  if (counted == kFaultingPixel) [[unlikely]]
    return escape_count_with<B>(c, r, v);
  return counted;
}

}  // namespace

int escape_count(const ViewState& v, int c, int r) {
  return numeric::with_arithmetic([&](auto b) { return escape_count_with<decltype(b)>(c, r, v); });
}

void render_frame(Explorer& explorer) {
  const numeric::ProcedureScope scope{numeric::CodeUnit::render_frame};
  const numeric::ArithmeticState arithmetic = numeric::arithmetic_state();
  screen::ScreenMachine& machine = explorer.machine;
  RenderPool& pool = explorer.render_pool;
  numeric::with_backend(arithmetic.backend, [&](auto b) {
    using B = decltype(b);
    const ViewState v = explorer.view;
    // Each pixel of a piece is written and followed by its key check in order, wherever its count
    // came from; true when a key stopped the frame.
    auto finish_piece = [&v, &machine](int p, const std::uint8_t* counts) {
      const FramePiece piece = frame_piece(p);
      for (int i = 0; i < piece.count; ++i) {
        const int c = piece.column + i;
        at_site(RenderFrameSite::write_pixel);
        write_pixel(machine.screen, c, piece.row, count_to_write<B>(c, piece.row, counts[i], v));
        at_site(RenderFrameSite::poll);
        if (!screen::poll_input(machine).empty()) return true;
      }
      return false;
    };
    std::array<std::uint8_t, kPictureColumns> counts{};
    auto compute_and_finish_piece = [&](int p) {
      const FramePiece piece = frame_piece(p);
      escape_counts_of_run<B>(v, PixelRun{piece.column, piece.row, 1, 0, piece.count}, counts.data(),
                              kNeverCancelled, arithmetic.lanes);
      return finish_piece(p, counts.data());
    };
    // The first piece always here: a key at one of its pixels (a key held down, redirected input)
    // stops the frame before any worker is woken.
    if (compute_and_finish_piece(0)) return;
    if (render_workers(pool) > 1 && start_render_workers(pool) > 0) {
      const FrameInFlight frame{pool, v, arithmetic, 1};
      for (int p = 1; p < kFramePieces; ++p) {
        if (finish_piece(p, counts_of_piece(pool, p, counts))) return;
      }
      return;
    }
    for (int p = 1; p < kFramePieces; ++p) {
      if (compute_and_finish_piece(p)) return;
    }
  });
}

void render_rect(Explorer& explorer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const numeric::ProcedureScope scope{numeric::CodeUnit::render_rect};
  screen::ScreenState& screen = explorer.machine.screen;
  numeric::with_arithmetic([=, &explorer, &screen](auto b) {
    using B = decltype(b);
    const ViewState v = explorer.view;
    const numeric::fma_lanes::LaneKind lanes = numeric::arithmetic_state().lanes;
    at_site(RenderRectSite::pixels);
    // The pixels of run, written in order, their counts computed a piece at a time.
    auto draw = [&v, &screen, lanes](PixelRun run) {
      constexpr int kPiece = 200;
      std::array<std::uint8_t, kPiece> counts{};
      for (int from = 0; from < run.count; from += kPiece) {
        const PixelRun piece{run.c + from * run.dc, run.r + from * run.dr, run.dc, run.dr,
                             std::min(kPiece, run.count - from)};
        escape_counts_of_run<B>(v, piece, counts.data(), kNeverCancelled, lanes);
        for (int i = 0; i < piece.count; ++i) {
          const int c = piece.c + i * piece.dc, r = piece.r + i * piece.dr;
          write_pixel(screen, c, r, count_to_write<B>(c, r, counts[static_cast<std::size_t>(i)], v));
        }
      }
    };
    if (x1 > x2 || y1 > y2) return;
    // Row order; a one-column rectangle (a pan's strip) is one run down its column.
    if (x1 == x2) {
      draw(PixelRun{x1, y1, 0, 1, y2 - y1 + 1});
      return;
    }
    for (int r = y1; r <= y2; ++r) draw(PixelRun{x1, r, 1, 0, x2 - x1 + 1});
  });
}

}  // namespace velmyr::explorer
