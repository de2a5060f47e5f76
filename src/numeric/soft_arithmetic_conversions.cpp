/*
 * Converts between working values and binary64 bits or integers, and compares working values,
 * using integer operations only. The load and store functions take the cases that the inline paths
 * in the header pass on: zeros, subnormals, infinities and NaNs. Most other functions unpack their
 * operand first, so a subnormal arrives normalised and its kind picks the branch. Integer
 * conversion builds on round_to_integral, then checks the range of the rounded result.
 */
#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric::soft {

Working load_binary64_special(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFu;
  if ((bits & 0x7FF0000000000000u) != 0) {
    if (fraction == 0) return infinity(negative);
    // The quiet bit (bit 62) is set, as the x87 load does; the payload moves up with the fraction.
    return make_working(negative, kMaxExponent, kIntegerBit | (kHalf >> 1) | (fraction << 11));
  }
  if (fraction == 0) return zero(negative);
  // Subnormal binary64: fraction x 2^-1074, a normal working value.
  const int shift = std::countl_zero(fraction);
  // For the smallest subnormal, fraction 1, shift is 63 and the exponent becomes kExponentBias -
  // 1074, which is exactly 2^-1074.
  return make_working(negative, kExponentBias + 63 - 1074 - shift, fraction << shift);
}

Flagged<std::uint64_t> store_binary64_general(Working w) {
  const Unpacked u = unpack(w);
  const std::uint64_t sign = u.negative ? kHalf : 0;
  FaultFlags flags;
  switch (u.kind) {
    case Kind::zero:
      return {sign, flags};
    case Kind::infinite:
      return {sign | 0x7FF0000000000000u, flags};
    case Kind::nan:
      flags.raise(FaultFlags::kInvalid);
      return {0xFFF8000000000000u, flags};
    case Kind::finite:
      break;
  }
  const std::uint64_t bits = round_pack_binary64(flags, u.negative, u.exponent, u.sig);
  return {bits, flags};
}

Working from_integer(std::int32_t n) {
  if (n == 0) return zero(false);
  // Widening before the negation keeps -2147483648 from overflowing.
  const std::uint64_t magnitude =
      n < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(n)) : static_cast<std::uint64_t>(n);
  const int shift = std::countl_zero(magnitude);
  return make_working(n < 0, kExponentBias + 63 - shift, magnitude << shift);
}

Working round_to_integral(FaultFlags& flags, Working w, IntegerRounding direction) {
  const Unpacked u = unpack(w);
  switch (u.kind) {
    case Kind::nan:
      return invalid_result(flags);
    case Kind::infinite:
      return infinity(u.negative);
    case Kind::zero:
      return zero(u.negative);
    case Kind::finite:
      break;
  }
  const std::int32_t e = u.exponent - kExponentBias;  // |w| = sig x 2^(e - 63)
  // From 2^63 up every value is already an integer, and the shift by 63 - e below would go
  // negative.
  if (e >= 63) return round_pack_working(flags, u.negative, u.exponent, u.sig, 0);
  // Split |w| into its integer part and a 64-bit fraction whose half is 2^63.
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;
  if (e >= 0) {
    // For 2.5, e is 1: whole is 2 and fraction is exactly 2^63, a tie, so nearest_even stays at 2
    // while -2.5 rounded down gives -3.
    whole = u.sig >> (63 - e);
    fraction = u.sig << (e + 1);
  } else if (e == -1) {
    fraction = u.sig;
  } else {
    fraction = 1;  // |w| < 1/2: some fraction below the half
  }
  bool up = false;
  switch (direction) {
    case IntegerRounding::nearest_even:
      up = rounds_up(whole, fraction, kHalf);
      break;
    case IntegerRounding::toward_zero:
      break;
    case IntegerRounding::down:
      up = u.negative && fraction != 0;
      break;
  }
  // Cannot wrap: e is at most 62 here, so whole is below 2^63 before the increment.
  whole += up ? 1 : 0;
  if (whole == 0) return zero(u.negative);
  const int shift = std::countl_zero(whole);
  return make_working(u.negative, kExponentBias + 63 - shift, whole << shift);
}

std::int64_t round_to_integer(FaultFlags& flags, Working w, std::int64_t lowest, std::int64_t highest) {
  const Working r = round_to_integral(flags, w, IntegerRounding::nearest_even);
  const Unpacked u = unpack(r);
  if (u.kind == Kind::zero) return 0;
  const std::int32_t e = u.exponent - kExponentBias;
  // A magnitude of 2^63 or more would not fit the signed result; a non-zero integer has e of at
  // least 0, so the shift below stays within 1..63.
  if (u.kind != Kind::finite || e > 62) {
    flags.raise(FaultFlags::kInvalid);
    return 0;
  }
  const auto magnitude = static_cast<std::int64_t>(u.sig >> (63 - e));
  const std::int64_t value = u.negative ? -magnitude : magnitude;
  // The limits apply after rounding: with a highest of 32767, 32767.4 passes, but 32767.5 ties to
  // 32768 and is invalid.
  if (value < lowest || value > highest) {
    flags.raise(FaultFlags::kInvalid);
    return 0;
  }
  return value;
}

Ordering compare(FaultFlags& flags, Working a, Working b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  if (x.kind == Kind::nan || y.kind == Kind::nan) {
    flags.raise(FaultFlags::kInvalid);
    return Ordering::equal;
  }
  if (x.kind == Kind::zero && y.kind == Kind::zero) return Ordering::equal;
  // Opposite signs, not both zero: the negative one is less.
  if (x.negative != y.negative) return x.negative ? Ordering::less : Ordering::greater;
  // Same sign: compare magnitudes by (exponent, significand); a zero is below every other value.
  const auto key = [](const Unpacked& u) -> Uint128 {
    if (u.kind == Kind::zero) return Uint128{0u};
    // Unpacked exponents go down to -62 for subnormals; adding 64 keeps the unsigned key positive
    // and above zero's.
    return from_halves(static_cast<std::uint32_t>(u.exponent + 64), u.sig);
  };
  const Uint128 ka = key(x);
  const Uint128 kb = key(y);
  if (ka == kb) return Ordering::equal;
  const bool a_larger = ka > kb;
  // For negative operands the larger magnitude is the lesser value: -3 against -2 gives less.
  return a_larger != x.negative ? Ordering::greater : Ordering::less;
}

}  // namespace velmyr::numeric::soft
