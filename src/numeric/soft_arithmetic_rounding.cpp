#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric::soft {

namespace {

constexpr FaultFlags kNoFault{};
constexpr FaultFlags kOverflowed{FaultFlags::kOverflow};

}  // namespace

Flagged<Working> round_pack_working_edge(bool negative, std::int32_t exponent, std::uint64_t sig,
                                         std::uint64_t extra) {
  if (exponent >= kMaxExponent) return {infinity(negative), kOverflowed};
  if (exponent <= 0) {
    // Gradual underflow: denormalise first, then round once at the subnormal's last place. The
    // shift leaves bit 63 clear, so rounding cannot carry out; rounding up to 2^63 gives the
    // smallest normal number.
    const Uint128 tiny = shift_right_jam(from_halves(sig, extra), 1 - exponent);
    sig = high_half(tiny);
    exponent = 0;
    round_working_significand(exponent, sig, low_half(tiny));
    return {make_working(negative, (sig & kIntegerBit) != 0 ? 1 : 0, sig), kNoFault};
  }
  // exponent is 32,766: rounding may still carry out of the format.
  round_working_significand(exponent, sig, extra);
  if (exponent >= kMaxExponent) return {infinity(negative), kOverflowed};
  return {make_working(negative, exponent, sig), kNoFault};
}

Flagged<std::uint64_t> round_pack_binary64_edge(bool negative, std::int32_t exponent64, std::uint64_t sig) {
  const std::uint64_t infinity_bits = (negative ? kHalf : 0) | 0x7FF0000000000000u;
  if (exponent64 >= 2047) return {infinity_bits, kOverflowed};
  if (exponent64 <= 0) {
    // Subnormal: shift to the subnormal's last place first (lost bits jammed into bit 0, which lies
    // below the rounding bit 10), then round once.
    sig = low_half(shift_right_jam(static_cast<Uint128>(sig), 1 - exponent64));
    exponent64 = 1;
  }
  const std::uint64_t bits = round_binary64_significand(negative, exponent64, sig);
  if ((bits & 0x7FF0000000000000u) == 0x7FF0000000000000u) return {infinity_bits, kOverflowed};
  return {bits, kNoFault};
}

}  // namespace velmyr::numeric::soft
