#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

// The 128-bit unsigned integer of the software arithmetic, the power kernel and the digit
// generation: the compiler's own where it has one, otherwise PortableUint128 (32-bit processors).
// Both offer the same operations, and every wide product and every quotient goes through the two
// functions at the end, multiply_wide and divide, which pick the processor's fastest way.
namespace velmyr::numeric::soft {

// Two 64-bit words with the integer operations the arithmetic uses: sums and differences modulo
// 2^128, shifts by 0..127, bitwise and, or and xor, and comparisons. Every value is made from an
// unsigned integer, a non-negative int literal or from_halves.
class PortableUint128 {
 public:
  constexpr PortableUint128() = default;
  template <std::unsigned_integral T>
  constexpr PortableUint128(T v) : low_(v) {}  // NOLINT: converts like an integer
  constexpr PortableUint128(int v) : low_(static_cast<std::uint64_t>(v)) {}  // NOLINT: v >= 0
  static constexpr PortableUint128 from_halves(std::uint64_t high, std::uint64_t low) {
    PortableUint128 v;
    v.high_ = high;
    v.low_ = low;
    return v;
  }

  template <std::integral T>
  explicit constexpr operator T() const {
    return static_cast<T>(low_);
  }
  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }

  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return from_halves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
    return from_halves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
  }
  friend constexpr PortableUint128 operator<<(PortableUint128 v, int count) {
    if (count == 0) return v;
    if (count >= 64) return from_halves(v.low_ << (count - 64), 0);
    return from_halves((v.high_ << count) | (v.low_ >> (64 - count)), v.low_ << count);
  }
  friend constexpr PortableUint128 operator>>(PortableUint128 v, int count) {
    if (count == 0) return v;
    if (count >= 64) return from_halves(0, v.high_ >> (count - 64));
    return from_halves(v.high_ >> count, (v.low_ >> count) | (v.high_ << (64 - count)));
  }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
    return from_halves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) {
    return from_halves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PortableUint128 operator^(PortableUint128 a, PortableUint128 b) {
    return from_halves(a.high_ ^ b.high_, a.low_ ^ b.low_);
  }
  constexpr PortableUint128& operator+=(PortableUint128 b) { return *this = *this + b; }
  constexpr PortableUint128& operator-=(PortableUint128 b) { return *this = *this - b; }
  constexpr PortableUint128& operator<<=(int count) { return *this = *this << count; }
  constexpr PortableUint128& operator>>=(int count) { return *this = *this >> count; }
  constexpr PortableUint128& operator|=(PortableUint128 b) { return *this = *this | b; }
  constexpr PortableUint128& operator&=(PortableUint128 b) { return *this = *this & b; }

  // The high word first, so that the member-wise order is the numeric one.
  friend constexpr bool operator==(const PortableUint128&, const PortableUint128&) = default;
  friend constexpr std::strong_ordering operator<=>(const PortableUint128&, const PortableUint128&) = default;

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

constexpr std::uint64_t high_half(PortableUint128 v) { return v.high(); }
constexpr std::uint64_t low_half(PortableUint128 v) { return v.low(); }

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NativeUint128;
constexpr std::uint64_t high_half(NativeUint128 v) { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t low_half(NativeUint128 v) { return static_cast<std::uint64_t>(v); }
using Uint128 = NativeUint128;
#else
using Uint128 = PortableUint128;
#endif

template <class U = Uint128>
constexpr U from_halves(std::uint64_t high, std::uint64_t low) {
  if constexpr (std::is_same_v<U, PortableUint128>) {
    return PortableUint128::from_halves(high, low);
  } else {
    return (static_cast<U>(high) << 64) | low;
  }
}

template <class U>
constexpr int leading_zeros(U v) {
  const std::uint64_t high = high_half(v);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low_half(v));
}

// a x b from four 32 x 32 -> 64-bit products: the partial sums in `middle` stay below 3 x 2^32, so
// nothing is lost.
template <class U = Uint128>
constexpr U multiply_by_halves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t middle = (low_low >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
  return from_halves<U>(a_high * b_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                        (middle << 32) | (low_low & 0xFFFFFFFFu));
}

// The one wide multiply: a x b in full. Where the processor has a 64 x 64 -> 128-bit multiply it is
// that one instruction; WebAssembly has none (there the compiler's 128-bit product is a library call
// whose result comes back through memory) and neither have 32-bit processors, so there it is four
// products done inline.
template <class U = Uint128>
[[gnu::always_inline]] inline constexpr U multiply_wide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
  if constexpr (std::is_same_v<U, NativeUint128>) return static_cast<U>(a) * b;
#endif
  return multiply_by_halves<U>(a, b);
}

// A quotient that fits one word and its remainder.
struct WordDivision {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// (high x 2^64 + low) / d for high < d, so that the quotient fits 64 bits, in 64-bit divisions
// only: the divisor normalised to its top bit, then two quotient digits of 32 bits, each estimated
// from the divisor's top digit and corrected at most twice (long division in base 2^32).
constexpr WordDivision divide_by_word_portable(std::uint64_t high, std::uint64_t low, std::uint64_t d) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(d);
  d <<= shift;
  const std::uint64_t d_high = d >> 32, d_low = d & 0xFFFFFFFFu;
  const std::uint64_t n_top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t n_rest = low << shift;
  const std::uint64_t n_digit1 = n_rest >> 32, n_digit0 = n_rest & 0xFFFFFFFFu;

  // One digit of the quotient of (top x 2^32 + digit) by d, top < d, and what remains.
  const auto digit = [&](std::uint64_t top, std::uint64_t next) {
    std::uint64_t q = top / d_high;
    std::uint64_t r = top - q * d_high;
    while (q >= kBase || q * d_low > ((r << 32) | next)) {
      --q;
      r += d_high;
      if (r >= kBase) break;
    }
    return WordDivision{q, ((top << 32) | next) - q * d};
  };
  const WordDivision first = digit(n_top, n_digit1);
  const WordDivision second = digit(first.remainder, n_digit0);
  return {(first.quotient << 32) | second.quotient, second.remainder >> shift};
}

// divide_by_word_portable with the processor's own 128 / 64-bit division where it has one.
[[gnu::always_inline]] inline WordDivision divide_by_word(std::uint64_t high, std::uint64_t low,
                                                          std::uint64_t d) {
#if defined(__x86_64__)
  std::uint64_t quotient, remainder;
  __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "rm"(d), "a"(low), "d"(high));
  return {quotient, remainder};
#else
  return divide_by_word_portable(high, low, d);
#endif
}

template <class U>
struct WideDivision {
  U quotient;
  U remainder;
};

// The one division: n / d and n % d, for d not zero.
template <class U = Uint128>
inline WideDivision<U> divide_wide(U n, U d) {
  if (high_half(d) == 0) {
    const std::uint64_t divisor = low_half(d);
    std::uint64_t top = high_half(n), quotient_high = 0;
    if (top >= divisor) {
      quotient_high = top / divisor;
      top %= divisor;
    }
    const WordDivision low = divide_by_word(top, low_half(n), divisor);
    return {from_halves<U>(quotient_high, low.quotient), U{low.remainder}};
  }
  // d >= 2^64, so the quotient fits one word. Its estimate from d's top 64 bits (normalised) and
  // n / 2 (whose high word is then below them) is the quotient or one more; one less than the
  // estimate is the quotient or one less, which one comparison of the remainder settles.
  const int shift = std::countl_zero(high_half(d));
  const std::uint64_t d_top = high_half(d << shift);
  const U half = n >> 1;
  const std::uint64_t estimate = divide_by_word(high_half(half), low_half(half), d_top).quotient;
  std::uint64_t quotient = low_half((U{estimate} << shift) >> 63);
  if (quotient != 0) --quotient;
  const U product = multiply_wide<U>(quotient, low_half(d)) + from_halves<U>(quotient * high_half(d), 0);
  U remainder = n - product;
  if (remainder >= d) {
    ++quotient;
    remainder -= d;
  }
  return {U{quotient}, remainder};
}

}  // namespace velmyr::numeric::soft
