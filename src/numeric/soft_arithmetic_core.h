#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "numeric/bit_cast.h"
#include "numeric/uint128.h"
#include "numeric/working_format.h"

// Working-format arithmetic in integers only. Every operation takes the fault flags explicitly and
// ends in one of two roundings: round_pack_working for working results and round_pack_binary64 for
// stores. The common case (normal operands, result in range) is inline; everything else is out of
// line and hands its statuses back by value, so that no caller's flags ever need an address and the
// common case keeps them, like every other intermediate, in registers.
namespace velmyr::numeric::soft {

inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // the rounding point of `extra`
// Binary64's exponent bias lies this far below the working format's.
inline constexpr std::int32_t kBinary64BiasOffset = kExponentBias - 1023;

// A result of an out-of-line step together with the statuses it raised.
template <class T>
struct Flagged {
  T value;
  FaultFlags faults;
};

// A working result as its fields beside the statuses: 16 bytes, so that x86-64 and AArch64 return it
// in two registers, and the caller builds its value afresh from the fields (never a copy of a whole
// Working that came through memory, which would keep the caller's variable in memory too).
template <>
struct Flagged<Working> {
  constexpr Flagged(Working w, FaultFlags f)
      : significand(w.significand), sign_exponent(w.sign_exponent), faults(f) {}
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  FaultFlags faults;
};

// Adds a step's statuses to flags and gives its value.
[[gnu::always_inline]] inline std::uint64_t merged(FaultFlags& flags, const Flagged<std::uint64_t>& r) {
  flags.raise(r.faults.raised);
  return r.value;
}
[[gnu::always_inline]] inline Working merged(FaultFlags& flags, const Flagged<Working>& r) {
  flags.raise(r.faults.raised);
  return Working{r.significand, r.sign_exponent};
}

// w copied field by field, its padding left out. WebAssembly passes structs through memory: handing
// an out-of-line step the caller's variable whole, or eliding the step's returned call into it,
// would keep that variable, padding included, in memory on the common path too, so there Working
// values cross to out-of-line steps rebuilt. Elsewhere they travel in two registers as they are:
// rebuilt there, they make GCC keep the caller's sign and exponent in a stack slot that it reloads
// wider than it stored, a load that waits for the store.
[[gnu::always_inline]] inline constexpr Working rebuilt(Working w) {
  return Working{w.significand, w.sign_exponent};
}

// v >> count, with every bit shifted out ORed into bit 0 (the sticky bit).
inline Uint128 shift_right_jam(Uint128 v, std::int32_t count) {
  if (count <= 0) return v;
  if (count >= 128) return Uint128{v != 0 ? 1u : 0u};
  const Uint128 lost = v << (128 - count);
  return (v >> count) | Uint128{lost != 0 ? 1u : 0u};
}

inline constexpr Working kDefaultNaN{0xC000000000000000u, 0xFFFF};

inline Working invalid_result(FaultFlags& flags) {
  flags.raise(FaultFlags::kInvalid);
  return kDefaultNaN;
}
inline constexpr Working infinity(bool negative) { return make_working(negative, kMaxExponent, kIntegerBit); }
inline constexpr Working zero(bool negative) { return make_working(negative, 0, 0); }

// The one rounding decision, to nearest with ties to even: whether `kept` goes up by one for the
// `dropped` bits below it, whose half is `half`.
[[gnu::always_inline]] inline constexpr bool rounds_up(std::uint64_t kept, std::uint64_t dropped,
                                                       std::uint64_t half) {
  return dropped > half || (dropped == half && (kept & 1) != 0);
}

// The working format's rounding at the last place: sig + extra / 2^64 to an integer; a carry out of
// bit 63 gives 2^63 and one more in the exponent.
[[gnu::always_inline]] inline void round_working_significand(std::int32_t& exponent, std::uint64_t& sig,
                                                             std::uint64_t extra) {
  if (rounds_up(sig, extra, kHalf)) {
    if (++sig == 0) {
      sig = kIntegerBit;
      ++exponent;
    }
  }
}

Flagged<Working> round_pack_working_edge(bool negative, std::int32_t exponent, std::uint64_t sig,
                                         std::uint64_t extra);

// The working format's round and pack: (sig + extra / 2^64) x 2^(exponent - 16383 - 63), with sig
// normalised (bit 63 set), rounded to nearest with ties to even. exponent may lie outside the
// format's range: overflow gives infinity and the overflow status, a tiny value becomes subnormal or
// zero without a fault.
[[gnu::always_inline]] inline Working round_pack_working(FaultFlags& flags, bool negative,
                                                         std::int32_t exponent, std::uint64_t sig,
                                                         std::uint64_t extra) {
  if (static_cast<std::uint32_t>(exponent - 1) < 0x7FFDu) [[likely]] {  // 1..32,765: no overflow
    round_working_significand(exponent, sig, extra);
    return make_working(negative, exponent, sig);
  }
  return merged(flags, round_pack_working_edge(negative, exponent, sig, extra));
}

// Binary64's rounding at its last place, and the packing: sig's top 53 bits rounded for the 11 below
// them, with binary64's biased exponent exponent64 (1 for subnormals, whose sig has no integer bit).
// The integer bit of the kept bits carries into the exponent field, also when rounding carries out,
// so a subnormal that rounds up to 2^52 becomes the smallest normal and the largest finite values
// can round up to infinity's encoding.
[[gnu::always_inline]] inline std::uint64_t round_binary64_significand(bool negative, std::int32_t exponent64,
                                                                       std::uint64_t sig) {
  const std::uint64_t kept = sig >> 11;
  const std::uint64_t rounded = kept + (rounds_up(kept, sig & 0x7FF, 0x400) ? 1 : 0);
  return (negative ? kHalf : 0) + (static_cast<std::uint64_t>(exponent64 - 1) << 52) + rounded;
}

Flagged<std::uint64_t> round_pack_binary64_edge(bool negative, std::int32_t exponent64, std::uint64_t sig);

// Binary64's round and pack: sig x 2^(exponent - 16383 - 63) as binary64 bits, rounded to 53 bits,
// to nearest with ties to even; overflow gives infinity and the overflow status, a tiny value
// becomes subnormal or zero without a fault. sig is normalised unless the value is far below
// binary64's range.
[[gnu::always_inline]] inline std::uint64_t round_pack_binary64(FaultFlags& flags, bool negative,
                                                                std::int32_t exponent, std::uint64_t sig) {
  const std::int32_t exponent64 = exponent - kBinary64BiasOffset;
  if (static_cast<std::uint32_t>(exponent64 - 1) < 2045u) [[likely]] {  // 1..2045: no overflow
    return round_binary64_significand(negative, exponent64, sig);
  }
  return merged(flags, round_pack_binary64_edge(negative, exponent64, sig));
}

// An operand taken apart: a finite non-zero value is sig x 2^(exponent - 16383 - 63) with sig
// normalised, its exponent below 1 for subnormals. Non-canonical encodings count as NaN.
enum class Kind : std::uint8_t { zero, finite, infinite, nan };
struct Unpacked {
  Kind kind;
  bool negative;
  std::int32_t exponent;
  std::uint64_t sig;
};

inline Unpacked unpack(Working w) {
  const bool negative = is_negative(w);
  const int e = exponent_field(w);
  const std::uint64_t sig = w.significand;
  if (e == kMaxExponent) {
    if (sig == kIntegerBit) return {Kind::infinite, negative, e, sig};
    return {Kind::nan, negative, e, sig};
  }
  if (e == 0) {
    if (sig == 0) return {Kind::zero, negative, 0, 0};
    const int shift = std::countl_zero(sig);
    return {Kind::finite, negative, 1 - shift, sig << shift};
  }
  if ((sig & kIntegerBit) == 0) return {Kind::nan, negative, e, sig};
  return {Kind::finite, negative, e, sig};
}

// a + b for finite non-zero operands in unpacked form, exp_a at least 64 above exp_b: b lies wholly
// below a's last place, in 128-bit words with its lost bits jammed into a sticky bit.
Flagged<Working> add_distant(bool neg_a, std::int32_t exp_a, std::uint64_t sig_a, bool neg_b,
                             std::int32_t exp_b, std::uint64_t sig_b);

// a + b for finite non-zero operands in unpacked form.
[[gnu::always_inline]] inline Working add_unpacked(FaultFlags& flags, bool neg_a, std::int32_t exp_a,
                                                   std::uint64_t sig_a, bool neg_b, std::int32_t exp_b,
                                                   std::uint64_t sig_b) {
  if (exp_a < exp_b) {
    std::swap(neg_a, neg_b);
    std::swap(exp_a, exp_b);
    std::swap(sig_a, sig_b);
  }
  const std::int32_t distance = exp_a - exp_b;
  if (distance >= 64) [[unlikely]]
    return merged(flags, add_distant(neg_a, exp_a, sig_a, neg_b, exp_b, sig_b));
  // b aligned to a: b_high above a's last place, b_low below it. With a distance below 64 the two
  // words hold b exactly, so every sum and difference below is exact until its one rounding.
  const std::uint64_t b_high = sig_b >> distance;
  const std::uint64_t b_low = (sig_b << 1) << (63 - distance);
  if (neg_a == neg_b) {
    const std::uint64_t sum = sig_a + b_high;
    if (sum >= sig_a) return round_pack_working(flags, neg_a, exp_a, sum, b_low);
    // A carry out: one place right, still exact since b_low's last bit is 0 (the distance is below 64).
    return round_pack_working(flags, neg_a, exp_a + 1, (sum >> 1) | kIntegerBit, (sum << 63) | (b_low >> 1));
  }
  if (distance == 0) {
    // Exact cancellation gives +0 when rounding to nearest; otherwise the difference is exact in
    // 64 bits and the larger significand gives the sign.
    if (sig_a == sig_b) return zero(false);
    const bool b_larger = sig_b > sig_a;
    const std::uint64_t difference = b_larger ? sig_b - sig_a : sig_a - sig_b;
    const int shift = std::countl_zero(difference);
    return round_pack_working(flags, neg_a != b_larger, exp_a - shift, difference << shift, 0);
  }
  // |a| > |b|: the 128-bit difference (high, low) is positive.
  const std::uint64_t high = sig_a - b_high - (b_low != 0 ? 1 : 0);
  const std::uint64_t low = 0 - b_low;
  if ((high & kIntegerBit) != 0) return round_pack_working(flags, neg_a, exp_a, high, low);
  if ((high >> 62) != 0) {  // always so for a distance of 2 or more
    return round_pack_working(flags, neg_a, exp_a - 1, (high << 1) | (low >> 63), low << 1);
  }
  // Distance 1 with deep cancellation: high is below 2^62, so a non-zero high shifts by 2..63 and a
  // zero high leaves low (then non-zero, as the difference is) to shift into the high word.
  if (high != 0) {
    const int shift = std::countl_zero(high);
    return round_pack_working(flags, neg_a, exp_a - shift, (high << shift) | (low >> (64 - shift)),
                              low << shift);
  }
  const int shift = std::countl_zero(low);
  return round_pack_working(flags, neg_a, exp_a - 64 - shift, low << shift, 0);
}

// a x b for finite non-zero operands in unpacked form.
[[gnu::always_inline]] inline Working multiply_unpacked(FaultFlags& flags, bool negative, std::int32_t exp_a,
                                                        std::uint64_t sig_a, std::int32_t exp_b,
                                                        std::uint64_t sig_b) {
  const Uint128 product = multiply_wide(sig_a, sig_b);  // 2^126 <= product < 2^128
  std::uint64_t high = high_half(product), low = low_half(product);
  std::int32_t exponent = exp_a + exp_b - (kExponentBias - 1);
  if ((high & kIntegerBit) == 0) {
    high = (high << 1) | (low >> 63);
    low <<= 1;
    --exponent;
  }
  return round_pack_working(flags, negative, exponent, high, low);
}

// add and multiply for operands that are not both normal.
Flagged<Working> add_general(Working a, Working b);
Flagged<Working> multiply_general(Working a, Working b);

[[gnu::always_inline]] inline Working add(FaultFlags& flags, Working a, Working b) {
  if (is_normal(a) && is_normal(b)) [[likely]] {
    return add_unpacked(flags, is_negative(a), exponent_field(a), a.significand, is_negative(b),
                        exponent_field(b), b.significand);
  }
#if defined(__wasm__)
  return merged(flags, add_general(rebuilt(a), rebuilt(b)));
#else
  return merged(flags, add_general(a, b));
#endif
}

[[gnu::always_inline]] inline Working subtract(FaultFlags& flags, Working a, Working b) {
  return add(flags, a, negated(b));
}

[[gnu::always_inline]] inline Working multiply(FaultFlags& flags, Working a, Working b) {
  if (is_normal(a) && is_normal(b)) [[likely]] {
    return multiply_unpacked(flags, is_negative(a) != is_negative(b), exponent_field(a), a.significand,
                             exponent_field(b), b.significand);
  }
#if defined(__wasm__)
  return merged(flags, multiply_general(rebuilt(a), rebuilt(b)));
#else
  return merged(flags, multiply_general(a, b));
#endif
}

Working divide(FaultFlags& flags, Working a, Working b);

Working load_binary64_special(std::uint64_t bits);

// Binary64 to working, exact. A NaN keeps its sign and payload and becomes quiet.
[[gnu::always_inline]] inline Working load_binary64(double d) {
  const std::uint64_t bits = numeric::bit_cast<std::uint64_t>(d);
  const std::uint32_t e = static_cast<std::uint32_t>(bits >> 52) & 0x7FF;
  if (e - 1 < 2046u) [[likely]] {
    return make_working((bits >> 63) != 0, static_cast<int>(e) + kBinary64BiasOffset,
                        (bits << 11) | kIntegerBit);
  }
#if defined(__wasm__)
  return rebuilt(load_binary64_special(bits));
#else
  return load_binary64_special(bits);
#endif
}

Flagged<std::uint64_t> store_binary64_general(Working w);

// Working to binary64 bits: round_pack_binary64; storing a NaN is an invalid operation.
[[gnu::always_inline]] inline std::uint64_t store_binary64(FaultFlags& flags, Working w) {
  if (is_normal(w)) [[likely]] {
    return round_pack_binary64(flags, is_negative(w), exponent_field(w), w.significand);
  }
#if defined(__wasm__)
  return merged(flags, store_binary64_general(rebuilt(w)));
#else
  return merged(flags, store_binary64_general(w));
#endif
}

Working from_integer(std::int32_t n);

enum class IntegerRounding : std::uint8_t { nearest_even, toward_zero, down };
// The integer nearest to w in the given direction, as a working value (signed zero kept).
Working round_to_integral(FaultFlags& flags, Working w, IntegerRounding direction);
// w rounded to the nearest integer, ties to even; invalid when it lies outside lowest..highest.
std::int64_t round_to_integer(FaultFlags& flags, Working w, std::int64_t lowest, std::int64_t highest);

// Exact comparison; a NaN operand is an invalid operation (the answer is then `equal`).
Ordering compare(FaultFlags& flags, Working a, Working b);

}  // namespace velmyr::numeric::soft
