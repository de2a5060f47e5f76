/*
 * Fills the palette with a ramp of blue that rises with the index up to the limit, then sets the
 * entry after it to black; each at_site call comes before the step whose place a report would
 * give.
 */
#include "explorer/palette_ramp.h"

#include "explorer/call_sites.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "numeric/real_arithmetic.h"
#include "screen/indexed_screen.h"

namespace velmyr::explorer {

void apply_palette_ramp(screen::ScreenMachine& machine, std::int16_t limit) {
  namespace n = numeric;
  const n::ProcedureScope scope{n::CodeUnit::palette_ramp};
  n::at_site(PaletteRampSite::loop_bound);
  const n::Working bound = n::to_real(limit);
  n::counted_real_loop(bound, [&machine, limit](double i) {
    // The quotient first, then the product: 63 / limit * i, not 63 * i / limit.
    n::at_site(PaletteRampSite::level);
    const n::Working p = n::mul(n::div(n::load(63.0), n::to_real(limit)), n::load(i));
    // At limit 15, i = 4 gives 4.2 * 4 = 16.8, cut to level 16.
    const n::Working blue = n::truncate_real(p);
    // Blue sits above the low 16 bits; the top level, 63 * 65536 = 4128768, needs the 32-bit
    // result.
    const std::int32_t colour = n::round_to_int32(n::mul(blue, n::load(65536.0)));
    const std::int16_t index = n::round_to_int16(n::load(i));
    n::at_site(PaletteRampSite::set_level);
    screen::set_palette_entry(machine, index, colour);
  });
  n::at_site(PaletteRampSite::set_black_end);
  screen::set_palette_entry(machine, static_cast<std::int16_t>(limit + 1), 0);
}

}  // namespace velmyr::explorer
