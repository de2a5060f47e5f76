#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmyr::explorer {

struct Explorer;

// The direction the view moves: up shifts the picture content down by one row, left shifts it right
// by one column.
enum class PanDirection { up, down, left, right };

// Holds one saved picture block between the save and the restore of a pan: 200 x 199 or 199 x 200
// pixels take 19,902 of its words. Its contents between pans mean nothing.
inline constexpr std::size_t kBlockBufferWords = 21'000;
using BlockBuffer = std::array<std::int16_t, kBlockBufferWords>;
// Moves the picture by one pixel for a view whose centre has already moved one step: the 199 rows or
// columns that stay visible are shifted, not recomputed, and only the strip that comes into view is
// rendered at the new centre. Touches picture pixels only, and always completes.
void pan_view(Explorer& explorer, PanDirection direction);

}  // namespace velmyr::explorer
