#pragma once

// The orbit update of the working format on binary64, written once for any vector of binary64 lanes
// V: with fused multiply-adds (the plain double with std::fma, AVX2, NEON), or, where V has none
// (V::kFused false: SSE2, AVX, WebAssembly SIMD128, the plain double without std::fma), with products
// made exact by splitting. Included only by the units that instantiate it; everything here has
// internal linkage, so that a unit compiled for wider instructions never lends its copies to another
// unit.
//
// The values. A working value w (64-bit significand) is kept as a pair (h, l) of binary64 values with
// h = round53(w) and l = w - h exactly; |l| <= ulp53(h) / 2. Let e(v) be the exponent of v, so
// 2^e(v) <= |v| < 2^(e(v)+1), and u = 2^(e(h) - 63), the working format's unit at h's binade.
//
// The operand range. Every lane computes only when |z_re|, |c_re|, |c_im| and |z_im| lie in
// [2^-300, 2^300] (z_im may also be a zero on the real axis, see there; c_re and c_im may be zeros);
// every other lane falls back to the integer arithmetic. So every product lies in [2^-600, 2^600],
// every nonzero sum of the update above 2^-664 (below, a sum of two working values whose units are
// at least 2^-664 is a multiple of that unit) and below 2^602, and the stored results are normal
// binary64 values far from overflow. Every step below is exact unless it says "rounds". The range
// is checked when a block comes in; after that each update's stored results are checked for the
// next one: an update that does not escape leaves |z| < 2.0001, so only the lower bound needs
// checking (a zero z_re, or z_im off the real axis, falls back too).
//
// round64(h, l) for an exact pair (h = round53(x), l = x - h, h normal): the working rounding of x.
//   x lies in h's binade, unit u, unless h is a power of two and l has the other sign: then x lies
//   just below 2^e(h), unit u / 2. Either way x lies in the binade of h', h's binary64 neighbour
//   toward zero where l is nonzero and of the other sign, h itself otherwise (the neighbour of a
//   power of two lies in the binade below; any other h shares its neighbour's). Let q be that unit
//   and C = 1.5 x 2^52 q = 2^e(h') x 1.5 x 2^-11. |l| <= 2^-53 |h| <= 2^51 q, so l + C lies in
//   [2^52 q, 2^53 q), where binary64's unit is q: l + C rounds l to a multiple of q, to nearest,
//   ties to the even multiple of q, since C / q is even; (l + C) - C is then exact (Sterbenz). h is
//   a multiple of 2^11 q (an even one), so the parity of the significand of h + l' is that of
//   l' / q: ties to even as the working format.
//   Neither a carry out of the binade nor a carry into it leaves the pair inexact: h + l' is a 64-bit
//   value, and its pair (h, l') keeps |l'| <= ulp53(h) / 2 except at the one tie that rounds it to
//   h +- ulp53(h) / 2, still exact.
//
// two_product(a, b) = (a b, fma(a, b, -a b)): exact when the product's error is representable,
//   which holds for |a b| >= 2^-969 (the error is a multiple of 2^(e(a) + e(b) - 104)).
//   2 z_re z_im is the product of 2 z_re and z_im: doubling is exact, and commutes with round64.
// two_product without a fused multiply-add: Dekker's product on Veltkamp's split. split(a) with
//   K = 2^27 + 1: t = K a, a_hi = t - (t - a), a_lo = a - a_hi; then a = a_hi + a_lo exactly, a_hi
//   has at most 26 significant bits and a_lo at most 26 (its sign carries the 27th), provided K a
//   does not overflow and nothing underflows: |a| <= 2^301 keeps K a below 2^329, and a_lo is a
//   multiple of a's unit 2^(e(a) - 52) >= 2^-352. Each partial product a_x b_y has at most 52 bits:
//   exact. The error is ((a_hi b_hi - p) + a_hi b_lo + a_lo b_hi) + a_lo b_lo, each step exact
//   (Dekker's theorem, round to nearest in base 2) as long as no partial result underflows: they are
//   multiples of 2^(e(a) + e(b) - 104) >= 2^-704, far above the bottom of binary64's normal range.
//   A square's two middle terms are one product doubled: (x_hi x_hi - p) + 2 (x_hi x_lo) is the
//   same exact value as the two steps that it replaces. 2 z_re z_im is z_re z_im's pair after
//   round64, both parts doubled (exactly, and doubling commutes with round64), so each update
//   splits z_re and z_im once.
// A square never needs the halving: round53(x^2) = 2^e with x^2 < 2^e needs x within 2^-55 of
//   2^(e/2) relative, and the binary64 values nearest 2^(e/2) lie 2^-53 away (e even) or, beside
//   sqrt(2) 2^k, 2^-53.3 below and 2^-53.7 above (e odd).
//
// sum of working values (ah, al) + (bh, bl), with |e(ah) - e(bh)| <= 34 or one of them zero:
//   (sh, sl) = two_sum(ah, bh) is exact. al and bl are multiples of their units, at least
//   2^(min(e) - 64), and at most 2^(max(e) - 53), so al + bl needs at most 34 + 12 bits: exact.
//   sl is a multiple of 2^(min(e) - 52) of at most 2^(max(e) - 52), so f = sl + (al + bl), below
//   2^(max(e) - 51), needs at most 34 + 13 bits: exact. x = sh + f exactly, and fast_two_sum(sh,
//   f) = (round53(x), x - round53(x)), since sh = 0 or e(f) <= e(sh), which that sum needs: either
//   ah and bh cancel within a factor of 2 (Sterbenz: sh = ah + bh, sl = 0, and a nonzero sh is a
//   multiple of m, the smaller of ulp53(ah) and ulp53(bh), while |f| <= ulp53(ah) / 2 +
//   ulp53(bh) / 2 <= 1.5 m < 2^(e(sh) + 1)), or |sh| >= max(|ah|, |bh|) / 2, so both ulp53s are at
//   most 2 ulp53(sh) and |f| <= 2.5 ulp53(sh) < |sh|. The gap test |b| >= 2^-33 |a| (both ways)
//   keeps the gap <= 34.
// sum of a working value and a binary64 c: the same with bh = c, bl = 0 (c's unit is
//   2^(e(c) - 52)); with |e(ah) - e(c)| <= 34 the same counts hold.
// The store of a working value (h, l'): round53(h + l'), which binary64's add is, for a normal result.
//
// The real axis: z_im = +-0 and c_im = +-0 make z_re's update that of a zero z_im (its square is +0,
//   and subtracting +0 leaves the working value as it is), and z_im's update 2 (z_re z_im) + c_im, a
//   sum of signed zeros, which binary64's product and sum give exactly with the working format's
//   signs (the sum of two zeros is -0 only when both are).
//
// The escape test. s = fma(z_re, z_re, z_im z_im) lies within 2^-51 s of z_re^2 + z_im^2, and so
//   does s = z_re z_re + z_im z_im without one (three roundings: within 2^-52 (1 + 2^-52) s); the
//   product sum of escape_bound.h lies within 2^-62 of it; so |s - 4| > 2^-44 decides the test as
//   that sum does outside its window; the rest falls back. (s - 4 is exact for s in [2, 8].)
//
// Masks. V's masks are whole lanes of ones or zeros (the plain double's are bools); select and bits
// may read them by their sign bit alone.

#include <cstdint>

#include "numeric/fma_lanes.h"

namespace velmyr::numeric::fma_lanes {
namespace {

// A rounding fault planted on purpose, for the differential test's check that it would find one;
// none in every lane the explorer uses.
enum class PlantedFault : int {
  none,
  no_halving_below_a_power_of_two,  // round64 never halves C
  ties_away_from_even,              // C / q odd: ties go to the odd multiple
  product_error_dropped,            // two_product's error term taken as 0
  fast_two_sum,                     // two_sum without the order it needs
  low_parts_dropped,                // sums of working values leave out al + bl
  no_escape_margin,                 // the escape test decided by s alone, also next to 4
  no_working_rounding,              // round64 leaves the pair as it is: stores round once
  real_axis_by_pairs,               // the real axis's signed zeros through the pairs
  splitter_too_small,               // K = 2^26 + 1: a high part of 27 bits, whose square rounds
  split_low_product_dropped,        // Dekker's product without its a_lo b_lo term
};

template <class V, PlantedFault kFault = PlantedFault::none>
struct Kernel {
  using D = typename V::D;
  using M = typename V::M;

  struct Pair {
    D h, l;
  };

  static constexpr double kOperandMin = 0x1p-300;
  static constexpr double kOperandMax = 0x1p300;
  static constexpr double kGapRatio = 0x1p-33;
  static constexpr double kEscapeMargin = 0x1p-44;
  static constexpr double kC = 0x1.8p-11;
  static constexpr double kCOdd = kFault == PlantedFault::ties_away_from_even ? kC + 0x1p-63 : kC;

  // round64 of a pair whose h may be a power of two with l of the other sign. (V::toward_zero may
  // give any value of h''s binade: only its exponent is taken.)
  [[gnu::always_inline]] static Pair round64(D h, D l) {
    if constexpr (kFault == PlantedFault::no_working_rounding) return {h, l};
    M below = V::other_sign(l, h);
    if constexpr (kFault == PlantedFault::no_halving_below_a_power_of_two) below = V::none();
    // 2^e(h'); 0 for h = 0, when l is 0 too.
    const D scale = V::exponent_scale(V::toward_zero(h, below));
    const D c = V::mul(scale, V::set(kCOdd));
    return {h, V::sub(V::add(l, c), c)};
  }
  // round64 of a square's pair, which never needs the halving.
  [[gnu::always_inline]] static Pair round64_of_square(D h, D l) {
    if constexpr (kFault == PlantedFault::no_working_rounding) return {h, l};
    const D c = V::mul(V::exponent_scale(h), V::set(kCOdd));
    return {h, V::sub(V::add(l, c), c)};
  }

  // a + b and its error, for a = 0 or e(b) <= e(a).
  [[gnu::always_inline]] static Pair fast_two_sum(D a, D b) {
    const D s = V::add(a, b);
    return {s, V::add(V::sub(a, s), b)};
  }
  [[gnu::always_inline]] static Pair two_sum(D a, D b) {
    const D s = V::add(a, b);
    if constexpr (kFault == PlantedFault::fast_two_sum) return {s, V::sub(b, V::sub(s, a))};
    const D bb = V::sub(s, a);
    return {s, V::add(V::sub(a, V::sub(s, bb)), V::sub(b, bb))};
  }
  // two_sum(a, -b), negations being exact: (a - (s - bb)) + (-b - bb), with bb = s - a.
  [[gnu::always_inline]] static Pair two_difference(D a, D b) {
    const D s = V::sub(a, b);
    if constexpr (kFault == PlantedFault::fast_two_sum) return {s, V::sub(V::sub(a, s), b)};
    const D bb = V::sub(s, a);
    return {s, V::sub(V::sub(a, V::sub(s, bb)), V::add(b, bb))};
  }

  // A factor as its exact product needs it: the value itself for a fused multiply-subtract, its
  // Veltkamp split otherwise.
  struct Factor {
    D v, hi, lo;
  };
  static constexpr double kSplitter = 0x1p27 + 1.0;

  [[gnu::always_inline]] static Factor factor(D a) {
    if constexpr (V::kFused) {
      return {a, a, a};
    } else {
      const D t = V::mul(a, V::set(kFault == PlantedFault::splitter_too_small ? 0x1p26 + 1.0 : kSplitter));
      const D hi = V::sub(t, V::sub(t, a));
      return {a, hi, V::sub(a, hi)};
    }
  }

  // a b - p exactly, for p = round53(a b).
  [[gnu::always_inline]] static D product_error(const Factor& a, const Factor& b, D p) {
    if constexpr (kFault == PlantedFault::product_error_dropped) return V::set(0.0);
    if constexpr (V::kFused) {
      return V::fms(a.v, b.v, p);
    } else {
      const D t1 = V::sub(V::mul(a.hi, b.hi), p);
      const D t2 = V::add(t1, V::mul(a.hi, b.lo));
      const D t3 = V::add(t2, V::mul(a.lo, b.hi));
      if constexpr (kFault == PlantedFault::split_low_product_dropped) return t3;
      return V::add(t3, V::mul(a.lo, b.lo));
    }
  }
  // a a - p exactly, for p = round53(a a).
  [[gnu::always_inline]] static D square_error(const Factor& a, D p) {
    if constexpr (kFault == PlantedFault::product_error_dropped) return V::set(0.0);
    if constexpr (V::kFused) {
      return V::fms(a.v, a.v, p);
    } else {
      // Doubled by a product, which leaves the adds to the rest.
      const D t = V::add(V::sub(V::mul(a.hi, a.hi), p), V::mul(V::mul(a.hi, a.lo), V::set(2.0)));
      if constexpr (kFault == PlantedFault::split_low_product_dropped) return t;
      return V::add(t, V::mul(a.lo, a.lo));
    }
  }
  // x x + y y, rounded as the escape test's margin allows.
  [[gnu::always_inline]] static D sum_of_squares(D x, D y) {
    if constexpr (V::kFused) {
      return V::fma(x, x, V::mul(y, y));
    } else {
      return V::add(V::mul(x, x), V::mul(y, y));
    }
  }

  // a - b for working values.
  [[gnu::always_inline]] static Pair difference64(Pair a, Pair b) {
    const Pair s = two_difference(a.h, b.h);
    if constexpr (kFault == PlantedFault::low_parts_dropped) return round64(s.h, s.l);
    const Pair x = fast_two_sum(s.h, V::add(s.l, V::sub(a.l, b.l)));
    return round64(x.h, x.l);
  }
  // a + c for a working value and a binary64 value.
  [[gnu::always_inline]] static Pair sum64(Pair a, D c) {
    const Pair s = two_sum(a.h, c);
    const Pair x = fast_two_sum(s.h, V::add(s.l, a.l));
    return round64(x.h, x.l);
  }

  // |a| and |b| (given as such) within the gap the sums allow.
  [[gnu::always_inline]] static M near(D abs_a, D abs_b) {
    return V::le(V::mul(V::max(abs_a, abs_b), V::set(kGapRatio)), V::min(abs_a, abs_b));
  }
  // |a| (given as such) within [low, high].
  [[gnu::always_inline]] static M near_bounds(D abs_a, D low, D high) {
    return V::and_(V::le(low, abs_a), V::le(abs_a, high));
  }
  [[gnu::always_inline]] static M in_operand_range(D v) {
    const D a = V::abs(v);
    return V::and_(V::le(V::set(kOperandMin), a), V::le(a, V::set(kOperandMax)));
  }

  // What a lane keeps for its rounds: its point, the bounds of the gap tests against it, and whether
  // c_im is a zero.
  struct Point {
    D c_re, c_im;
    // What a value's magnitude must lie within to be near c_re or c_im, |c| 2^-33 .. |c| 2^33
    // (exact scalings, the same test as near()), or 0 .. infinity where c is a zero.
    D near_re_low, near_re_high, near_im_low, near_im_high;
    M c_im_zero;
  };

  struct Update {
    D re, im;
    M fallback;  // the update or its escape test is not this one's to make
    M escaped;   // (when not fallback) the update escaped
  };

  // One update of z (stored values, in range) for the point c, and its escape test.
  [[gnu::always_inline]] static Update update(D x, D y, const Point& c) {
    const M real_axis = V::and_(V::eq(y, V::set(0.0)), c.c_im_zero);

    const Factor fx = factor(x), fy = factor(y);
    const D xx_h = V::mul(x, x);
    const Pair xx = round64_of_square(xx_h, square_error(fx, xx_h));
    const D yy_h = V::mul(y, y);
    const Pair yy = round64_of_square(yy_h, square_error(fy, yy_h));
    D xy_h;
    Pair xy2;
    if constexpr (V::kFused) {
      const Factor fx2 = factor(V::add(x, x));
      xy_h = V::mul(fx2.v, y);
      xy2 = round64(xy_h, product_error(fx2, fy, xy_h));
    } else {
      // z_re z_im's pair, doubled: by products, exact, and after round64, with which doubling commutes.
      const D p = V::mul(x, y);
      const Pair xy = round64(p, product_error(fx, fy, p));
      const D two = V::set(2.0);
      xy_h = V::mul(p, two);
      xy2 = {V::mul(xy.h, two), V::mul(xy.l, two)};
    }

    const Pair difference = difference64(xx, yy);
    const Pair re = sum64(difference, c.c_re);
    const Pair im = sum64(xy2, c.c_im);
    const D stored_re = V::add(re.h, re.l);
    D stored_im = V::add(im.h, im.l);
    if constexpr (kFault != PlantedFault::real_axis_by_pairs) {
      stored_im = V::select(real_axis, V::add(xy_h, c.c_im), stored_im);
    }

    M exact = V::or_(near(xx.h, yy.h), real_axis);  // squares are >= 0
    exact = V::and_(exact, near_bounds(V::abs(difference.h), c.near_re_low, c.near_re_high));
    exact = V::and_(exact, near_bounds(V::abs(xy2.h), c.near_im_low, c.near_im_high));
    exact = V::and_(exact, V::le(V::set(kOperandMin), V::abs(stored_re)));
    exact = V::and_(exact, V::or_(real_axis, V::le(V::set(kOperandMin), V::abs(stored_im))));

    const D s = sum_of_squares(stored_re, stored_im);
    if constexpr (kFault != PlantedFault::no_escape_margin) {
      exact = V::and_(exact, V::lt(V::set(kEscapeMargin), V::abs(V::sub(s, V::set(4.0)))));
    }
    return {stored_re, stored_im, V::not_(exact), V::le(V::set(4.0), s)};
  }

  // AdvanceBlock on V's lanes: kBlockLanes / V::kWidth vectors side by side, so that their chains of
  // operations overlap. A round that ends no lane and needs no fallback keeps every result; the
  // others are sorted out once, at the end. Lanes whose values are out of range when they come in
  // are left as they are and reported as falling back.
  static Stops advance(Block& block, int stop, std::uint32_t active) {
    constexpr int kVectors = kBlockLanes / V::kWidth;
    D x[kVectors], y[kVectors];
    Point c[kVectors];
    std::uint32_t parked = 0;
    for (int g = 0; g < kVectors; ++g) {
      x[g] = V::load(block.z_re + g * V::kWidth);
      y[g] = V::load(block.z_im + g * V::kWidth);
      const D zero = V::set(0.0);
      c[g].c_re = V::load(block.c_re + g * V::kWidth);
      c[g].c_im = V::load(block.c_im + g * V::kWidth);
      const M c_re_zero = V::eq(c[g].c_re, zero);
      c[g].c_im_zero = V::eq(c[g].c_im, zero);
      const D infinity = V::set(__builtin_inf());
      c[g].near_re_low = V::select(c_re_zero, zero, V::mul(V::abs(c[g].c_re), V::set(kGapRatio)));
      c[g].near_re_high = V::select(c_re_zero, infinity, V::mul(V::abs(c[g].c_re), V::set(1.0 / kGapRatio)));
      c[g].near_im_low = V::select(c[g].c_im_zero, zero, V::mul(V::abs(c[g].c_im), V::set(kGapRatio)));
      c[g].near_im_high =
          V::select(c[g].c_im_zero, infinity, V::mul(V::abs(c[g].c_im), V::set(1.0 / kGapRatio)));
      const M real_axis = V::and_(V::eq(y[g], zero), c[g].c_im_zero);
      M in_range = V::and_(V::or_(in_operand_range(c[g].c_re), c_re_zero),
                           V::or_(in_operand_range(c[g].c_im), c[g].c_im_zero));
      in_range =
          V::and_(in_range, V::and_(in_operand_range(x[g]), V::or_(in_operand_range(y[g]), real_axis)));
      parked |= V::bits(V::not_(in_range)) << (g * V::kWidth);
    }
    parked &= active;
    const std::uint32_t running = active & ~parked;
    if (running == 0) return {0, parked, 0};
    int rounds_left = stop;  // the rounds until the first running lane reaches stop
    for (int j = 0; j < kBlockLanes; ++j) {
      const int to_stop = stop - static_cast<int>(block.k[j]);
      if (((running >> j) & 1) != 0 && to_stop < rounds_left) rounds_left = to_stop;
    }
    int rounds = 0;
    Update u[kVectors];
    for (;;) {
      std::uint32_t stopping = 0;
#pragma GCC unroll 16
      for (int g = 0; g < kVectors; ++g) {
        u[g] = update(x[g], y[g], c[g]);
        stopping |= V::bits(V::or_(u[g].fallback, u[g].escaped)) << (g * V::kWidth);
      }
      ++rounds;
      if ((stopping & running) != 0 || rounds == rounds_left) break;
      for (int g = 0; g < kVectors; ++g) {
        x[g] = u[g].re;
        y[g] = u[g].im;
      }
    }
    // The last round: lanes that fall back keep what they had, the others take its results.
    std::uint32_t fallback = parked, escaped = 0;
    alignas(64) double re[kBlockLanes], im[kBlockLanes], old_re[kBlockLanes], old_im[kBlockLanes];
    for (int g = 0; g < kVectors; ++g) {
      fallback |= (V::bits(u[g].fallback) << (g * V::kWidth)) & running;
      escaped |= (V::bits(u[g].escaped) << (g * V::kWidth));
      V::store(re + g * V::kWidth, u[g].re);
      V::store(im + g * V::kWidth, u[g].im);
      V::store(old_re + g * V::kWidth, x[g]);
      V::store(old_im + g * V::kWidth, y[g]);
    }
    escaped &= running & ~fallback;
    std::uint32_t ended = escaped;
    for (int j = 0; j < kBlockLanes; ++j) {
      if (((running >> j) & 1) == 0) continue;
      if (((fallback >> j) & 1) != 0) {
        block.z_re[j] = old_re[j];
        block.z_im[j] = old_im[j];
        block.k[j] += rounds - 1;
        continue;
      }
      block.z_re[j] = re[j];
      block.z_im[j] = im[j];
      block.k[j] += rounds;
      if (block.k[j] == stop) ended |= 1u << j;
    }
    return {ended, fallback, escaped};
  }
};

}  // namespace
}  // namespace velmyr::numeric::fma_lanes
