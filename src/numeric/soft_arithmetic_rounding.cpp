#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric::soft {

Working round_pack_working_edge(FaultFlags& flags, bool negative, std::int32_t exponent, std::uint64_t sig,
                                std::uint64_t extra) {
  if (exponent >= kMaxExponent) {
    flags.raise(FaultFlags::kOverflow);
    return infinity(negative);
  }
  if (exponent <= 0) {
    // Gradual underflow: denormalise first, then round once at the subnormal's last place.
    const Uint128 tiny = shift_right_jam((static_cast<Uint128>(sig) << 64) | extra, 1 - exponent);
    sig = high_half(tiny);
    extra = low_half(tiny);
    if (extra > kHalf || (extra == kHalf && (sig & 1) != 0)) ++sig;
    // Rounding up to 2^63 gives the smallest normal number.
    return make_working(negative, (sig & kIntegerBit) != 0 ? 1 : 0, sig);
  }
  // exponent is 32,766: rounding may still carry out of the format.
  if (extra > kHalf || (extra == kHalf && (sig & 1) != 0)) {
    if (++sig == 0) {
      flags.raise(FaultFlags::kOverflow);
      return infinity(negative);
    }
  }
  return make_working(negative, exponent, sig);
}

std::uint64_t round_pack_binary64_edge(FaultFlags& flags, bool negative, std::int32_t exponent64,
                                       std::uint64_t sig) {
  const std::uint64_t sign = negative ? kHalf : 0;
  const std::uint64_t infinity_bits = sign | 0x7FF0000000000000u;
  if (exponent64 >= 2047) {
    flags.raise(FaultFlags::kOverflow);
    return infinity_bits;
  }
  if (exponent64 <= 0) {
    // Subnormal: shift to the subnormal's last place first (lost bits jammed into bit 0, which lies
    // below the rounding bit 10), then round once; a carry into bit 52 gives the smallest normal.
    const Uint128 tiny = shift_right_jam(static_cast<Uint128>(sig), 1 - exponent64);
    sig = low_half(tiny);
    exponent64 = 1;
  }
  const std::uint64_t round_bits = sig & 0x7FF;
  std::uint64_t kept = sig >> 11;
  kept += (round_bits > 0x400 || (round_bits == 0x400 && (kept & 1) != 0)) ? 1 : 0;
  const std::uint64_t bits = sign + (static_cast<std::uint64_t>(exponent64 - 1) << 52) + kept;
  if ((bits & 0x7FF0000000000000u) == 0x7FF0000000000000u) {
    flags.raise(FaultFlags::kOverflow);
    return infinity_bits;
  }
  return bits;
}

}  // namespace velmyr::numeric::soft
