#pragma once

#include <cstdint>

namespace velmyr::numeric {

// A working-format value in the double-extended bit layout: a 64-bit significand whose bit 63 is the
// explicit integer bit, and a 16-bit word holding the sign (bit 15) and the exponent biased by 16,383.
// Both arithmetic backends agree on this layout, so their results compare bit for bit.
//
// Canonical encodings only: exponent 1..32,766 with the integer bit set (normal), exponent 0 with it
// clear (zero and subnormal), exponent 32,767 with it set (infinity, NaN). Every operation produces
// canonical encodings; an operand with any other encoding is treated as a NaN.
struct Working {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  friend bool operator==(const Working&, const Working&) = default;
};

inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kMaxExponent = 0x7FFF;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

constexpr bool is_negative(Working w) { return (w.sign_exponent >> 15) != 0; }
constexpr int exponent_field(Working w) { return w.sign_exponent & kMaxExponent; }
constexpr Working make_working(bool negative, int exponent, std::uint64_t significand) {
  return Working{significand,
                 static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent & kMaxExponent))};
}
constexpr Working absolute(Working w) {
  return Working{w.significand, static_cast<std::uint16_t>(w.sign_exponent & kMaxExponent)};
}
constexpr Working negated(Working w) {
  return Working{w.significand, static_cast<std::uint16_t>(w.sign_exponent ^ 0x8000)};
}
// Finite and not zero, in the canonical normal encoding.
constexpr bool is_normal(Working w) {
  return static_cast<unsigned>(exponent_field(w) - 1) < 0x7FFEu && (w.significand & kIntegerBit);
}

enum class Ordering { less, equal, greater };

// The statuses of an operation that can end a run. Underflow and inexact results never do, so they
// are not kept.
struct FaultFlags {
  static constexpr std::uint8_t kInvalid = 1;
  static constexpr std::uint8_t kDivideByZero = 4;
  static constexpr std::uint8_t kOverflow = 8;

  std::uint8_t raised = 0;

  void raise(std::uint8_t flag) { raised = static_cast<std::uint8_t>(raised | flag); }
  bool has(std::uint8_t flag) const { return (raised & flag) != 0; }
  bool any() const { return raised != 0; }
};

}  // namespace velmyr::numeric
