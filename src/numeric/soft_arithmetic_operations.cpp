#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric::soft {

namespace {

// A finite operand in canonical form again (a zero operand leaves the other one as the result).
Working repacked(FaultFlags& flags, const Unpacked& u) {
  return round_pack_working(flags, u.negative, u.exponent, u.sig, 0);
}

}  // namespace

Flagged<Working> add_distant(bool neg_a, std::int32_t exp_a, std::uint64_t sig_a, bool neg_b,
                             std::int32_t exp_b, std::uint64_t sig_b) {
  // Both sit at bit 125 of 128, leaving room for a carry; b's lost bits are jammed into bit 0, far
  // below the rounding point even after the one-place left shift a difference can need.
  const Uint128 a = static_cast<Uint128>(sig_a) << 62;
  const Uint128 b = shift_right_jam(static_cast<Uint128>(sig_b) << 62, exp_a - exp_b);
  const Uint128 sum = neg_a == neg_b ? a + b : a - b;
  const int shift = leading_zeros(sum);
  const Uint128 normal = sum << shift;
  FaultFlags flags;
  const Working r = round_pack_working(flags, neg_a, exp_a + 2 - shift, high_half(normal), low_half(normal));
  return {r, flags};
}

namespace {

Working add_special(FaultFlags& flags, Working a, Working b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  if (x.kind == Kind::nan || y.kind == Kind::nan) return invalid_result(flags);
  if (x.kind == Kind::infinite) {
    if (y.kind == Kind::infinite && x.negative != y.negative) return invalid_result(flags);
    return infinity(x.negative);
  }
  if (y.kind == Kind::infinite) return infinity(y.negative);
  if (x.kind == Kind::zero) {
    // +0 + -0 is +0 when rounding to nearest; only two negative zeros give -0.
    if (y.kind == Kind::zero) return zero(x.negative && y.negative);
    return repacked(flags, y);
  }
  if (y.kind == Kind::zero) return repacked(flags, x);
  return add_unpacked(flags, x.negative, x.exponent, x.sig, y.negative, y.exponent, y.sig);
}

Working multiply_special(FaultFlags& flags, Working a, Working b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::nan || y.kind == Kind::nan) return invalid_result(flags);
  if (x.kind == Kind::infinite || y.kind == Kind::infinite) {
    if (x.kind == Kind::zero || y.kind == Kind::zero) return invalid_result(flags);
    return infinity(negative);
  }
  if (x.kind == Kind::zero || y.kind == Kind::zero) return zero(negative);
  return multiply_unpacked(flags, negative, x.exponent, x.sig, y.exponent, y.sig);
}

}  // namespace

Flagged<Working> add_general(Working a, Working b) {
  FaultFlags flags;
  const Working r = add_special(flags, a, b);
  return {r, flags};
}

Flagged<Working> multiply_general(Working a, Working b) {
  FaultFlags flags;
  const Working r = multiply_special(flags, a, b);
  return {r, flags};
}

Working divide(FaultFlags& flags, Working a, Working b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::nan || y.kind == Kind::nan) return invalid_result(flags);
  if (x.kind == Kind::infinite) {
    if (y.kind == Kind::infinite) return invalid_result(flags);
    return infinity(negative);
  }
  if (y.kind == Kind::infinite) return zero(negative);
  if (y.kind == Kind::zero) {
    if (x.kind == Kind::zero) return invalid_result(flags);
    flags.raise(FaultFlags::kDivideByZero);
    return infinity(negative);
  }
  if (x.kind == Kind::zero) return zero(negative);

  // The quotient of the significands lies in (1/2, 2). Scaling the dividend so that the first
  // quotient word has its top bit set leaves a remainder below the divisor; a second division of
  // that remainder gives the next 64 bits, and what remains is sticky.
  const bool at_least = x.sig >= y.sig;
  const WideDivision<Uint128> first =
      divide_wide(static_cast<Uint128>(x.sig) << (at_least ? 63 : 64), Uint128{y.sig});
  const WideDivision<Uint128> second = divide_wide(first.remainder << 64, Uint128{y.sig});
  const std::uint64_t next = low_half(second.quotient) | (second.remainder != 0 ? 1 : 0);
  const std::int32_t exponent = x.exponent - y.exponent + kExponentBias - (at_least ? 0 : 1);
  return round_pack_working(flags, negative, exponent, low_half(first.quotient), next);
}

}  // namespace velmyr::numeric::soft
