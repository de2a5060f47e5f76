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
    for (int r = 0; r <= 199; ++r) {
      for (int c = 0; c <= 199; ++c) {
        at_site(1);
        const int k = escape_count_with<B>(c, r, v);
        write_pixel(c, r, k);
        at_site(2);
        if (!screen::poll_key().empty()) return;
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
    for (int r = y1; r <= y2; ++r) {
      for (int c = x1; c <= x2; ++c) write_pixel(c, r, escape_count_with<B>(c, r, v));
    }
  });
}

}  // namespace velmyr::explorer
