#pragma once

#include <cstdint>

namespace velmyr::screen {

// The binary32 value nearest to 0.02, widened: exactly 0.0199999995529651641845703125.
inline constexpr double kInitialStep = static_cast<double>(0.02f);
static_assert(kInitialStep == 0.0199999995529651641845703125);

// A view of the plane, the explorer's place: its centre, the step between neighbouring pixels, the
// zoom it shows and the iteration limit. The value that crosses the seam to the front ends, which
// keep its text form (an address, a saved picture's chunk, the clipboard) to themselves.
struct ViewState {
  double centre_re = 0.0;
  double centre_im = 0.0;
  double step = kInitialStep;
  double zoom = 100.0;
  std::int16_t limit = 15;  // 1..254
  friend bool operator==(const ViewState&, const ViewState&) = default;
};

}  // namespace velmyr::screen
