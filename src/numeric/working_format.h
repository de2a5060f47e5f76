#pragma once

#include <cstdint>

namespace velmyr::numeric {

// A working-format value in the double-extended bit layout: a 64-bit significand whose bit 63 is the
// explicit integer bit, and a 16-bit word holding the sign (bit 15) and the exponent biased by 16,383.
// Both arithmetic backends agree on this layout, so their results compare bit for bit.
struct Working {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  friend bool operator==(const Working&, const Working&) = default;
};

inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kMaxExponent = 0x7FFF;

enum class Ordering { less, equal, greater };

}  // namespace velmyr::numeric
