// The 128-bit integer of the software arithmetic: the portable type that 32-bit processors use, the
// four-product multiply that they and WebAssembly use, and the one division with its portable long
// division. Each is checked against a reference of its own (shift-and-add products, and q x d + r = n
// with r < d for quotients) on every host, and against the compiler's 128-bit type where there is one.

#include "numeric/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace velmyr::numeric::soft {
namespace {

using P = PortableUint128;

// a x b by shifts and adds of the portable type: no 32-bit halves and no multiply instruction.
P reference_product(std::uint64_t a, std::uint64_t b) {
  P sum{0u};
  for (int bit = 0; bit < 64; ++bit) {
    if ((b >> bit) & 1) sum += P{a} << bit;
  }
  return sum;
}

// The low 128 bits of q x d, for the check of a quotient.
P reference_product_low(P q, P d) {
  return reference_product(low_half(q), low_half(d)) + (reference_product(low_half(q), high_half(d)) << 64) +
         (reference_product(high_half(q), low_half(d)) << 64);
}

// Words at the edges of the 32-bit halves and of the whole word, where a carry or a correction shows.
const std::vector<std::uint64_t> kEdgeWords = {
    0,
    1,
    2,
    0xFFFFFFFFu,
    0x100000000u,
    0x1FFFFFFFFu,
    0xFFFFFFFF00000000u,
    0xFFFFFFFF00000001u,
    0x7FFFFFFFFFFFFFFFu,
    std::uint64_t{1} << 63,
    (std::uint64_t{1} << 63) | 1,
    (std::uint64_t{1} << 63) | 0xFFFFFFFFu,
    0xC000000000000000u,
    0xFFFFFFFFFFFFFFFEu,
    0xFFFFFFFFFFFFFFFFu,
};

// Generated words: every fourth with its top bit set, as significands have it, every eighth with
// all-ones halves, every eighth short (a divisor of a few bits).
std::uint64_t generated_word(std::mt19937_64& rng, int i) {
  std::uint64_t w = rng();
  if ((i & 3) == 0) w |= std::uint64_t{1} << 63;
  if ((i & 7) == 1) w |= 0xFFFFFFFFu;
  if ((i & 7) == 2) w >>= 40 + (w & 15);
  return w;
}

void expect_product(std::uint64_t a, std::uint64_t b) {
  const P want = reference_product(a, b);
  ASSERT_EQ(multiply_by_halves<P>(a, b), want) << std::hex << a << " x " << b;
  ASSERT_EQ(multiply_wide<P>(a, b), want) << std::hex << a << " x " << b;
  const Uint128 got = multiply_wide(a, b);
  ASSERT_EQ(high_half(got), high_half(want)) << std::hex << a << " x " << b;
  ASSERT_EQ(low_half(got), low_half(want)) << std::hex << a << " x " << b;
}

TEST(WideMultiply, IsTheFullProductAtTheEdgesAndOverGeneratedWords) {
  for (const std::uint64_t a : kEdgeWords) {
    for (const std::uint64_t b : kEdgeWords) expect_product(a, b);
  }
  std::mt19937_64 rng(11);
  for (int i = 0; i < 200'000; ++i) expect_product(generated_word(rng, i), generated_word(rng, i + 1));
}

// n / d by the one division, on the portable type and on the host's, both against q x d + r = n.
void expect_quotient(P n, P d) {
  const WideDivision<P> got = divide_wide<P>(n, d);
  ASSERT_LT(got.remainder, d) << std::hex << high_half(n) << ":" << low_half(n) << " / " << high_half(d)
                              << ":" << low_half(d);
  ASSERT_EQ(reference_product_low(got.quotient, d) + got.remainder, n)
      << std::hex << high_half(n) << ":" << low_half(n) << " / " << high_half(d) << ":" << low_half(d);
  // q x d must not wrap: with d >= 2^64 the quotient fits one word.
  if (high_half(d) != 0) {
    ASSERT_EQ(high_half(got.quotient), 0u);
  }
  const WideDivision<Uint128> host =
      divide_wide(from_halves(high_half(n), low_half(n)), from_halves(high_half(d), low_half(d)));
  ASSERT_EQ(high_half(host.quotient), high_half(got.quotient));
  ASSERT_EQ(low_half(host.quotient), low_half(got.quotient));
  ASSERT_EQ(low_half(host.remainder), low_half(got.remainder));
  ASSERT_EQ(high_half(host.remainder), high_half(got.remainder));
}

TEST(WideDivide, QuotientAndRemainderAtTheEdges) {
  for (const std::uint64_t nh : kEdgeWords) {
    for (const std::uint64_t nl : kEdgeWords) {
      for (const std::uint64_t d : kEdgeWords) {
        if (d == 0) continue;
        expect_quotient(P::from_halves(nh, nl), P{d});                   // a one-word divisor
        expect_quotient(P::from_halves(nh, nl), P::from_halves(d, nl));  // a two-word divisor
        expect_quotient(P::from_halves(nh, nl), P::from_halves(d, 0));
      }
    }
  }
}

TEST(WideDivide, QuotientAndRemainderOverGeneratedOperands) {
  std::mt19937_64 rng(12);
  for (int i = 0; i < 200'000; ++i) {
    const P n = P::from_halves(generated_word(rng, i), generated_word(rng, i + 3));
    const std::uint64_t d_high = (i & 1) == 0 ? 0 : generated_word(rng, i + 5);
    const std::uint64_t d_low = generated_word(rng, i + 6) | (d_high == 0 ? 1 : 0);
    expect_quotient(n, P::from_halves(d_high, d_low));
  }
}

// The portable long division by one word, which the x86-64 build replaces by its divide instruction:
// every case is a quotient that fits one word (high < d).
TEST(WideDivide, PortableWordDivisionAgreesWithTheProcessors) {
  std::mt19937_64 rng(13);
  for (int i = 0; i < 400'000; ++i) {
    const std::uint64_t d = generated_word(rng, i) | 1;
    const std::uint64_t high = i < 1000 ? d - 1 : generated_word(rng, i + 1) % d;
    const std::uint64_t low = generated_word(rng, i + 2);
    const WordDivision want = divide_by_word(high, low, d);
    const WordDivision got = divide_by_word_portable(high, low, d);
    ASSERT_EQ(got.quotient, want.quotient) << std::hex << high << ":" << low << " / " << d;
    ASSERT_EQ(got.remainder, want.remainder) << std::hex << high << ":" << low << " / " << d;
    ASSERT_LT(got.remainder, d);
  }
}

// The portable type's own operations against the host's 128-bit type, and against identities where
// the host has none.
TEST(PortableUint128, SumsDifferencesShiftsAndOrderAreThoseOf128BitIntegers) {
  std::mt19937_64 rng(14);
  for (int i = 0; i < 100'000; ++i) {
    const P a = P::from_halves(generated_word(rng, i), generated_word(rng, i + 1));
    const P b =
        P::from_halves((i & 3) == 0 ? high_half(a) : generated_word(rng, i + 2), generated_word(rng, i + 3));
    const int count = static_cast<int>(rng() % 128);
    ASSERT_EQ(a + b - b, a);
    ASSERT_EQ((a << count) >> count, a & (P::from_halves(~0ull, ~0ull) >> count));
    ASSERT_EQ(a < b,
              high_half(a) < high_half(b) || (high_half(a) == high_half(b) && low_half(a) < low_half(b)));
#if defined(__SIZEOF_INT128__)
    const NativeUint128 na = from_halves<NativeUint128>(high_half(a), low_half(a));
    const NativeUint128 nb = from_halves<NativeUint128>(high_half(b), low_half(b));
    const auto same = [](P p, NativeUint128 n) {
      return high_half(p) == high_half(n) && low_half(p) == low_half(n);
    };
    ASSERT_TRUE(same(a + b, na + nb));
    ASSERT_TRUE(same(a - b, na - nb));
    ASSERT_TRUE(same(a << count, na << count));
    ASSERT_TRUE(same(a >> count, na >> count));
    ASSERT_TRUE(same(a | b, na | nb));
    ASSERT_TRUE(same(a & b, na & nb));
    ASSERT_TRUE(same(a ^ b, na ^ nb));
    ASSERT_EQ(a < b, na < nb);
    ASSERT_EQ(a == b, na == nb);
    ASSERT_EQ(leading_zeros(a), leading_zeros(na));
#endif
  }
}

}  // namespace
}  // namespace velmyr::numeric::soft
