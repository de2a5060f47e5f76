// The four-product multiply WebAssembly uses for the software backend's significand products: native
// builds take the 128-bit type's product, so the only check of the other path is here, against it.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/soft_arithmetic_core.h"

namespace velmyr::numeric::soft {
namespace {

void expect_full_product(std::uint64_t a, std::uint64_t b) {
  const Uint128 exact = static_cast<Uint128>(a) * b;
  const WideProduct got = multiply_by_halves(a, b);
  ASSERT_EQ(got.high, high_half(exact)) << std::hex << a << " x " << b;
  ASSERT_EQ(got.low, low_half(exact)) << std::hex << a << " x " << b;
}

// Words at the edges of the 32-bit halves, where a carry between the partial products would show.
const std::vector<std::uint64_t> kEdgeWords = {
    0,
    1,
    0xFFFFFFFFu,
    0x100000000u,
    0x1FFFFFFFFu,
    0xFFFFFFFF00000000u,
    0xFFFFFFFF00000001u,
    0x7FFFFFFFFFFFFFFFu,
    kIntegerBit,
    kIntegerBit | 1,
    kIntegerBit | 0xFFFFFFFFu,
    0xC000000000000000u,
    0xFFFFFFFFFFFFFFFEu,
    0xFFFFFFFFFFFFFFFFu,
};

TEST(WideProduct, ByHalvesIsTheFullProductAtTheHalvesEdges) {
  for (const std::uint64_t a : kEdgeWords) {
    for (const std::uint64_t b : kEdgeWords) expect_full_product(a, b);
  }
}

TEST(WideProduct, ByHalvesIsTheFullProductOverGeneratedWords) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2'000'000; ++i) {
    std::uint64_t a = rng();
    std::uint64_t b = rng();
    // Every fourth pair with both normalised, as significands are; every eighth with all-ones halves.
    if ((i & 3) == 0) {
      a |= kIntegerBit;
      b |= kIntegerBit;
    }
    if ((i & 7) == 1) {
      a |= 0xFFFFFFFFu;
      b |= 0xFFFFFFFF00000000u;
    }
    expect_full_product(a, b);
  }
}

}  // namespace
}  // namespace velmyr::numeric::soft
