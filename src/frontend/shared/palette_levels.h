#pragma once

#include <cstdint>

namespace velmyr::frontend {

// The displayed 8-bit intensity of a 6-bit colour level (0..63): 0 is none, 63 is full (255), and the
// levels between are spread evenly, rounded to nearest.
std::uint8_t level_intensity(std::uint8_t level);

}  // namespace velmyr::frontend
