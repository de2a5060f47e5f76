#include "explorer/renderers.h"

#include "numeric/code_location.h"
#include "screen/key_polling.h"

namespace velmyr::explorer {

using numeric::at_site;

int escape_count(int c, int r) {
  return numeric::with_arithmetic([&](auto b) {
    return escape_count_with<decltype(b)>(c, r, view_state());
  });
}

void render_frame() {
  const numeric::ProcedureScope scope{numeric::CodeUnit::render_frame};
  numeric::with_arithmetic([](auto b) {
    using B = decltype(b);
    const ViewState v = view_state();
    // Each pixel is written and followed by its key check in order, whether it was computed alone or
    // beside its right-hand neighbour.
    auto finish_pixel = [](int c, int r, int k) {
      write_pixel(c, r, k);
      at_site(2);
      return !screen::poll_key().empty();
    };
    for (int r = 0; r <= 199; ++r) {
      for (int c = 0; c <= 199; c += 2) {
        at_site(1);
        int k_left = 0, k_right = 0;
        if constexpr (B::kPairsOrbits) {
          if (escape_counts_of_pair<B>(c, r, c + 1, r, v, k_left, k_right)) {
            if (finish_pixel(c, r, k_left) || finish_pixel(c + 1, r, k_right)) return;
            continue;
          }
        }
        if (finish_pixel(c, r, escape_count_with<B>(c, r, v))) return;
        at_site(1);
        if (finish_pixel(c + 1, r, escape_count_with<B>(c + 1, r, v))) return;
      }
    }
  });
}

void render_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const numeric::ProcedureScope scope{numeric::CodeUnit::render_rect};
  numeric::with_arithmetic([=](auto b) {
    using B = decltype(b);
    const ViewState v = view_state();
    at_site(1);
    auto one = [&v](int c, int r) { write_pixel(c, r, escape_count_with<B>(c, r, v)); };
    // Pixels are taken two at a time in their order (a pan's strip is one row or one column); the
    // earlier one is always written first.
    bool held = false;
    int held_c = 0, held_r = 0;
    for (int r = y1; r <= y2; ++r) {
      for (int c = x1; c <= x2; ++c) {
        if constexpr (!B::kPairsOrbits) {
          one(c, r);
        } else if (!held) {
          held = true;
          held_c = c;
          held_r = r;
        } else {
          held = false;
          int k_first = 0, k_second = 0;
          if (escape_counts_of_pair<B>(held_c, held_r, c, r, v, k_first, k_second)) {
            write_pixel(held_c, held_r, k_first);
            write_pixel(c, r, k_second);
          } else {
            one(held_c, held_r);
            one(c, r);
          }
        }
      }
    }
    if (held) one(held_c, held_r);
  });
}

}  // namespace velmyr::explorer
