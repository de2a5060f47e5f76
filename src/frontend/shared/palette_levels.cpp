#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend {

std::uint8_t level_intensity(std::uint8_t level) {
  // level * 255 / 63, rounded half up; at most 255 for levels 0..63.
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

}  // namespace velmyr::frontend
