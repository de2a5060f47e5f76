#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "numeric/working_format.h"

namespace velmyr::numeric {

// Operations whose results show whether a processor really rounds to a 64-bit significand, to
// nearest with ties to even: its control word can read back as set while it (an emulated x87, say)
// rounds to 53 bits or truncates. The host's answers are taken at start (run_native_probe) and the
// native backend is used only when every one is the expected result.
enum class ProbeOperation : std::uint8_t { add, multiply, divide };
struct ProbeCase {
  ProbeOperation operation;
  Working a;
  Working b;
  Working expected;  // the exact result rounded once to 64 bits, to nearest with ties to even
};

inline constexpr std::size_t kProbeCases = 5;
using ProbeResults = std::array<Working, kProbeCases>;

constexpr std::array<ProbeCase, kProbeCases> kNativeProbe = {{
    // 1 + 2^-63 needs all 64 bits; 53 bits give 1.
    {ProbeOperation::add,
     {kIntegerBit, kExponentBias},
     {kIntegerBit, kExponentBias - 63},
     {kIntegerBit | 1, kExponentBias}},
    // 1 + 2^-64 is a tie between 1 (even) and 1 + 2^-63: rounding half up gives the odd one.
    {ProbeOperation::add,
     {kIntegerBit, kExponentBias},
     {kIntegerBit, kExponentBias - 64},
     {kIntegerBit, kExponentBias}},
    // (1 + 2^-63) + 2^-64 is a tie between 1 + 2^-63 and 1 + 2^-62 (even): truncation gives the odd one.
    {ProbeOperation::add,
     {kIntegerBit | 1, kExponentBias},
     {kIntegerBit, kExponentBias - 64},
     {kIntegerBit | 2, kExponentBias}},
    // 0.8 x 2/3 (both rounded to 64 bits): the 128-bit product 8888888888888888EEEEEEEEEEEEEEEFh
    // rounds up in its 64th bit.
    {ProbeOperation::multiply,
     {0xCCCCCCCCCCCCCCCDu, kExponentBias - 1},
     {0xAAAAAAAAAAAAAAABu, kExponentBias - 1},
     {0x8888888888888889u, kExponentBias - 1}},
    // 1 / 3 = AAAA...AAAB x 2^-65: the quotient's remainder rounds it up.
    {ProbeOperation::divide,
     {kIntegerBit, kExponentBias},
     {0xC000000000000000u, kExponentBias + 1},
     {0xAAAAAAAAAAAAAAABu, kExponentBias - 2}},
}};

// Whether `results`, one per case of kNativeProbe in order, are all the expected ones.
constexpr bool probe_agrees(const ProbeResults& results) {
  for (std::size_t i = 0; i < kProbeCases; ++i) {
    if (results[i] != kNativeProbe[i].expected) return false;
  }
  return true;
}

}  // namespace velmyr::numeric
