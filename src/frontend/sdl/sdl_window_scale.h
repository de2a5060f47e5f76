#pragma once

#include <optional>
#include <string>

namespace velmyr::frontend {

inline constexpr int kDefaultWindowScale = 3;
inline constexpr int kMaximumWindowScale = 16;

// The window's size as a multiple of 320 x 200, from the value of VELMYR_SCALE: a plain decimal
// 1..16; anything else (absent, empty, signs, spaces, other characters, out of range) gives 3.
int window_scale(const std::optional<std::string>& setting);

}  // namespace velmyr::frontend
