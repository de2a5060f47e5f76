#pragma once

#include <cstdint>

#include "numeric/working_format.h"

// The two transcendental steps of raise_to_power, shared by both backends so that neither depends on
// a processor's own logarithm or exponential. Each is evaluated to about 120 bits in integer
// arithmetic and rounded once to the working format, to nearest with ties to even.
namespace velmyr::numeric::power_kernel {

// y x log2(x) for normal x > 0 (the sign of x is ignored) and normal y. A result beyond the format
// is infinity with the overflow status; a tiny one becomes subnormal or zero.
Working y_log2_x(Working x, Working y, FaultFlags& status);

// 2^f - 1 for 0 <= f <= 1/2.
Working exp2_minus_one(Working f, FaultFlags& status);

// The constants, as 128-bit significands (high and low words), each the nearest to its value:
// ln 2 = kLn2 x 2^-128 and 2 / ln 2 = kTwoOverLn2 x 2^-126.
inline constexpr std::uint64_t kLn2High = 0xB17217F7D1CF79ABu;
inline constexpr std::uint64_t kLn2Low = 0xC9E3B39803F2F6AFu;
inline constexpr std::uint64_t kTwoOverLn2High = 0xB8AA3B295C17F0BBu;
inline constexpr std::uint64_t kTwoOverLn2Low = 0xBE87FED0691D3E89u;
// floor(sqrt(2) x 2^63): significands above it are halved, so that |log2| of the reduced argument
// stays within 1/2.
inline constexpr std::uint64_t kSqrt2Significand = 0xB504F333F9DE6484u;

}  // namespace velmyr::numeric::power_kernel
