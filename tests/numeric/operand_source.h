#pragma once

#include <bit>
#include <cstdint>
#include <iterator>
#include <random>

#include "numeric/soft_arithmetic_core.h"
#include "numeric/working_format.h"

namespace velmyr::testing {

using numeric::Working;

// Working operands for differential tests, from a fixed seed: random canonical encodings, loaded
// binary64 values, powers of two and their neighbours, store ties of binary64 (normal and
// subnormal), the limits of both formats, sparse significands (exact products and ties) and
// integers and halves.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t bits() { return rng_(); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  Working next() {
    switch (below(9)) {
      case 0:
        return canonical(static_cast<std::uint16_t>(bits()), bits());
      case 1:
        return numeric::soft::load_binary64(std::bit_cast<double>(bits()));
      case 2:
        return moderate();
      case 3:
        return power_of_two_neighbour();
      case 4:
        return binary64_tie();
      case 5:
        return limit();
      case 6:
        return sparse();
      case 7:
        return integer_or_half();
      default:
        return numeric::soft::load_binary64(binary64());
    }
  }

  // Any binary64 value, subnormals and the limits included.
  double binary64() {
    switch (below(4)) {
      case 0:
        return std::bit_cast<double>(bits() & 0x800FFFFFFFFFFFFFu);  // zero or subnormal
      case 1:
        return std::bit_cast<double>(bits());
      case 2: {
        static constexpr double kLimits[] = {0.0,
                                             -0.0,
                                             1.0,
                                             2.0,
                                             4.0,
                                             0.5,
                                             1.7976931348623157e308,
                                             2.2250738585072014e-308,
                                             4.9406564584124654e-324};
        const double d = kLimits[below(9)];
        return (bits() & 1) != 0 ? -d : d;
      }
      default: {
        // Moderate exponents, where orbits and views live.
        const std::uint64_t e = 1023 - 60 + bits() % 120;
        return std::bit_cast<double>((bits() & 0x800FFFFFFFFFFFFFu) | (e << 52));
      }
    }
  }

  // A second operand related to a: a shifted exponent (alignment, sticky bits, ties), a near
  // negation (cancellation), a neighbour, or an unrelated value.
  Working partner(Working a) {
    switch (below(5)) {
      case 0: {
        const int shift = below(72);
        const int e = numeric::exponent_field(a) - shift;
        return canonical(static_cast<std::uint16_t>((bits() & 0x8000) | (e > 0 ? e : 0)), bits());
      }
      case 1:
        return numeric::negated(nudged(a));
      case 2:
        return nudged(a);
      default:
        return next();
    }
  }

  // A normal significand (integer bit set): the ends of the range and their neighbours, sparse ones
  // (exact products and ties), ones with a zero tail of any length, or random bits.
  std::uint64_t significand() {
    switch (below(8)) {
      case 0:
        return numeric::kIntegerBit;
      case 1:
        return ~std::uint64_t{0};
      case 2:
        return numeric::kIntegerBit | 1;
      case 3:
        return ~std::uint64_t{0} - static_cast<std::uint64_t>(below(8));
      case 4: {
        std::uint64_t sig = numeric::kIntegerBit;
        for (int i = below(4); i > 0; --i) sig |= std::uint64_t{1} << below(63);
        return sig;
      }
      case 5:
        return (bits() | numeric::kIntegerBit) & ~((std::uint64_t{1} << below(64)) - 1);
      default:
        return bits() | numeric::kIntegerBit;
    }
  }

  static Working canonical(std::uint16_t sign_exponent, std::uint64_t significand) {
    const int e = sign_exponent & 0x7FFF;
    if (e == 0) return Working{significand & ~numeric::kIntegerBit, sign_exponent};
    return Working{significand | numeric::kIntegerBit, sign_exponent};
  }

 private:
  std::uint16_t sign() { return (bits() & 1) != 0 ? 0x8000 : 0; }

  Working moderate() {
    return canonical(static_cast<std::uint16_t>(sign() | (16383 - 70 + below(140))), bits());
  }

  Working power_of_two_neighbour() {
    const int e = below(0x7FFF);
    const Working p = canonical(static_cast<std::uint16_t>(sign() | e),
                                e == 0 ? (numeric::kIntegerBit >> (1 + below(63))) : 0);
    return below(3) == 0 ? p : nudged(p);
  }

  // Up or down by a few units in the last place of the 64-bit significand (stays canonical).
  Working nudged(Working a) {
    if (numeric::exponent_field(a) == 0x7FFF || numeric::exponent_field(a) == 0) return a;
    const int step = below(7) - 3;
    std::uint64_t sig = a.significand + static_cast<std::uint64_t>(static_cast<std::int64_t>(step));
    int e = numeric::exponent_field(a);
    if ((sig & numeric::kIntegerBit) == 0) {
      if (step > 0) {
        sig = numeric::kIntegerBit;
        ++e;
      } else {
        sig = ~std::uint64_t{0};
        --e;
      }
    }
    if (e <= 0 || e >= 0x7FFF) return a;
    return Working{sig, static_cast<std::uint16_t>((a.sign_exponent & 0x8000) | e)};
  }

  // Values whose binary64 rounding is at, just below or just above a tie, normal or subnormal.
  Working binary64_tie() {
    const bool subnormal = below(3) == 0;
    const int e = subnormal ? 15360 - below(54) : 15361 + below(2046);
    // The rounding point: bit 10 for normal results, higher for subnormal ones.
    const int point = subnormal ? 10 + (15361 - e) : 10;
    std::uint64_t sig = bits() | numeric::kIntegerBit;
    const std::uint64_t below_point = point >= 63 ? ~std::uint64_t{0} >> 1 : (std::uint64_t{2} << point) - 1;
    sig &= ~below_point;
    if (point < 63) sig |= std::uint64_t{1} << point;  // exactly half
    static constexpr std::int64_t kShifts[] = {0, 1, -1, 2, -2};
    sig += static_cast<std::uint64_t>(kShifts[below(5)]);
    return canonical(static_cast<std::uint16_t>(sign() | e), sig);
  }

  Working limit() {
    static constexpr Working kLimits[] = {
        {0xFFFFFFFFFFFFF800u, 17406},  // binary64's largest finite value
        {0xFFFFFFFFFFFFFC00u, 17406},  // its overflow threshold (the tie above it)
        {0xFFFFFFFFFFFFFBFFu, 17406},  // just below the threshold: stores as the largest value
        {0xFFFFFFFFFFFFFC01u, 17406}, {0x8000000000000000u, 17407},  // 2^1024
        {0x8000000000000000u, 15361},                                // smallest normal binary64
        {0x8000000000000000u, 15309},                                // smallest subnormal binary64
        {0x8000000000000000u, 15308},                                // half of it: a tie that rounds to zero
        {0x8000000000000001u, 15308},  // just above half: rounds up to the smallest subnormal
        {0xC000000000000000u, 15308}, {0xFFFFFFFFFFFFFFFFu, 15360},  // rounds up to the smallest normal
        {0xFFFFFFFFFFFFFFFFu, 32766},                                // the working format's largest value
        {0x8000000000000000u, 1},                                    // its smallest normal
        {0x0000000000000001u, 0},                                    // its smallest subnormal
        {0x7FFFFFFFFFFFFFFFu, 0},                                    // its largest subnormal
        {0x0000000000000000u, 0},     {0x8000000000000000u, 32767},  // infinity
        {0xC000000000000000u, 32767},                                // a quiet NaN
        {0x8000000000000001u, 32767},                                // a signalling NaN
        {0x8000000000000000u, 16383},                                // 1
        {0x8000000000000000u, 16384},                                // 2
        {0x8000000000000000u, 16385},                                // 4
        {0xFFFF000000000000u, 16397},                                // 32767.5
        {0xFFFE000000000000u, 16397},                                // 32767
        {0x8000000000000000u, 16398},                                // 32768
        {0x8000000100000000u, 16413},                                // 2^31 + 0.5
        {0xFFFFFFFF00000000u, 16413},                                // 2^32 - 1
        {0xFFFFFFFF80000000u, 16412},                                // 2^31 - 0.5
        {0xC000000000000000u, 16382},                                // 0.75
        {0x8000000000000000u, 16382},                                // 0.5
        {0xFFFFFFFFFFFFFFFFu, 16445},                                // 2^63 - 1/2
        {0x8000000000000000u, 16446},                                // 2^63
    };
    const Working w = kLimits[below(static_cast<int>(std::size(kLimits)))];
    return Working{w.significand, static_cast<std::uint16_t>(w.sign_exponent | sign())};
  }

  Working sparse() {
    std::uint64_t sig = numeric::kIntegerBit;
    for (int i = below(3); i > 0; --i) sig |= std::uint64_t{1} << below(63);
    return canonical(static_cast<std::uint16_t>(sign() | (16383 - 40 + below(80))), sig);
  }

  Working integer_or_half() {
    const std::int64_t k = static_cast<std::int64_t>(bits() % 400001) - 200000;
    const int shift = below(3) == 0 ? 30 : 0;  // some near the 32-bit limits
    const double v = static_cast<double>(k * (std::int64_t{1} << shift)) / 2.0;
    return numeric::soft::load_binary64(v);
  }

  std::mt19937_64 rng_;
};

}  // namespace velmyr::testing
