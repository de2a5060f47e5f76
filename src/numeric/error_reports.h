#pragma once

#include <cstdint>

namespace velmyr::numeric {

// Error numbers of the run-time errors this system raises.
inline constexpr std::uint16_t kIllegalFunctionCall = 5;
inline constexpr std::uint16_t kOverflow = 6;
inline constexpr std::uint16_t kOutOfMemory = 7;
inline constexpr std::uint16_t kSubscriptOutOfRange = 9;
inline constexpr std::uint16_t kDivisionByZero = 11;

// Ends the run with the report for `number`: the one way every failure of the system leaves.
[[noreturn]] void raise_error(std::uint16_t number);

}  // namespace velmyr::numeric
