#pragma once

// The orbit update of the working format on binary64 with fused multiply-adds, written once for any
// vector of binary64 lanes V (the plain double with std::fma, AVX2, NEON). Included only by the
// units that instantiate it; everything here has internal linkage, so that a unit compiled for wider
// instructions never lends its copies to another unit.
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
// binary64 values far from overflow. Every step below is exact unless it says "rounds".
//
// round64(h, l) for an exact pair (h = round53(x), l = x - h, h normal): the working rounding of x.
//   x lies in h's binade, unit u, unless h is a power of two and l has the other sign: then x lies
//   just below 2^e(h), unit u / 2. Let q be that unit and C = 1.5 x 2^52 q (2^e(h) x 1.5 x 2^-11,
//   halved). |l| <= 2^-53 |h| <= 2^51 q, so l + C lies in [2^52 q, 2^53 q), where binary64's unit is
//   q: l + C rounds l to a multiple of q, to nearest, ties to the even multiple of q, since C / q is
//   even; (l + C) - C is then exact (Sterbenz). h is a multiple of 2^11 q (an even one), so the
//   parity of the significand of h + l' is that of l' / q: ties to even as the working format.
//   Neither a carry out of the binade nor a carry into it leaves the pair inexact: h + l' is a 64-bit
//   value, and its pair (h, l') keeps |l'| <= ulp53(h) / 2 except at the one tie that rounds it to
//   h +- ulp53(h) / 2, still exact.
//
// two_product(a, b) = (a b, fma(a, b, -a b)): exact when the product's error is representable,
//   which holds for |a b| >= 2^-969 (the error is a multiple of 2^(e(a) + e(b) - 104)).
//
// sum of working values (ah, al) + (bh, bl), with |e(ah) - e(bh)| <= 34 or one of them zero:
//   (sh, sl) = two_sum(ah, bh) is exact. al and bl are multiples of their units, at least
//   2^(min(e) - 64), and at most 2^(max(e) - 53), so al + bl needs at most 34 + 12 bits: exact.
//   sl is a multiple of 2^(min(e) - 52) of at most 2^(max(e) - 52), so f = sl + (al + bl), below
//   2^(max(e) - 51), needs at most 34 + 13 bits: exact. x = sh + f exactly, and two_sum(sh, f) =
//   (round53(x), x - round53(x)). The gap test |b| >= 2^-33 |a| (both ways) keeps the gap <= 34.
// sum of a working value and a binary64 c: the same with bh = c, bl = 0 (c's unit is
//   2^(e(c) - 52)); with |e(ah) - e(c)| <= 34 the same counts hold.
// The store of a working value (h, l'): round53(h + l'), which binary64's add is, for a normal result.
//
// The real axis: z_im = +-0 and c_im = +-0 make z_re's update that of a zero z_im (its square is +0,
//   and subtracting +0 leaves the working value as it is), and z_im's update 2 (z_re z_im) + c_im, a
//   sum of signed zeros, which binary64's product and sum give exactly with the working format's
//   signs (the sum of two zeros is -0 only when both are).
//
// The escape test. s = fma(z_re, z_re, z_im z_im) lies within 2^-51 s of z_re^2 + z_im^2, and the
//   product sum of escape_bound.h within 2^-62 of it; so |s - 4| > 2^-44 decides the test as that
//   sum does outside its window; the rest falls back.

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
  narrow_escape_margin,             // the escape test decided down to 2^-60 from 4
  no_working_rounding,              // round64 leaves the pair as it is: stores round once
  real_axis_by_pairs,               // the real axis's signed zeros through the pairs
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
  static constexpr double kEscapeMargin = kFault == PlantedFault::narrow_escape_margin ? 0x1p-60 : 0x1p-44;
  static constexpr double kResultMin = 0x1p-900;

  [[gnu::always_inline]] static Pair round64(D h, D l) {
    const D scale = V::exponent_scale(h);  // 2^e(h); 0 for h = 0, when l is 0 too
    M halve = V::and_(V::eq(V::abs(h), scale), V::xor_(V::negative(h), V::negative(l)));
    if constexpr (kFault == PlantedFault::no_working_rounding) return {h, l};
    if constexpr (kFault == PlantedFault::no_halving_below_a_power_of_two) halve = V::none();
    constexpr double kC = 0x1.8p-11;
    constexpr double kCOdd = kFault == PlantedFault::ties_away_from_even ? 0x1.8p-11 + 0x1p-63 : kC;
    const D c = V::mul(scale, V::select(halve, V::set(kCOdd / 2), V::set(kCOdd)));
    return {h, V::sub(V::add(l, c), c)};
  }

  [[gnu::always_inline]] static Pair two_sum(D a, D b) {
    const D s = V::add(a, b);
    if constexpr (kFault == PlantedFault::fast_two_sum) return {s, V::sub(b, V::sub(s, a))};
    const D bb = V::sub(s, a);
    return {s, V::add(V::sub(a, V::sub(s, bb)), V::sub(b, bb))};
  }

  [[gnu::always_inline]] static Pair product64(D a, D b) {
    const D p = V::mul(a, b);
    if constexpr (kFault == PlantedFault::product_error_dropped) return round64(p, V::set(0.0));
    return round64(p, V::fma(a, b, V::neg(p)));
  }

  // a + b for working values.
  [[gnu::always_inline]] static Pair sum64(Pair a, Pair b) {
    const Pair s = two_sum(a.h, b.h);
    if constexpr (kFault == PlantedFault::low_parts_dropped) return round64(s.h, s.l);
    const Pair x = two_sum(s.h, V::add(s.l, V::add(a.l, b.l)));
    return round64(x.h, x.l);
  }
  // a + c for a working value and a binary64 value.
  [[gnu::always_inline]] static Pair sum64(Pair a, D c) {
    const Pair s = two_sum(a.h, c);
    const Pair x = two_sum(s.h, V::add(s.l, a.l));
    return round64(x.h, x.l);
  }

  [[gnu::always_inline]] static D store(Pair w) { return V::add(w.h, w.l); }

  // |a| and |b| within the gap the sums allow, or one of them zero.
  [[gnu::always_inline]] static M gap_allowed(D a, D b) {
    const D abs_a = V::abs(a), abs_b = V::abs(b);
    const M near = V::and_(V::le(V::mul(abs_a, V::set(kGapRatio)), abs_b),
                           V::le(V::mul(abs_b, V::set(kGapRatio)), abs_a));
    return V::or_(near, V::or_(V::eq(a, V::set(0.0)), V::eq(b, V::set(0.0))));
  }
  [[gnu::always_inline]] static M in_operand_range(D v) {
    const D a = V::abs(v);
    return V::and_(V::le(V::set(kOperandMin), a), V::le(a, V::set(kOperandMax)));
  }

  struct Update {
    D re, im;
    M exact;    // the lane's update and escape test were done here
    M escaped;  // and it escaped
  };

  // One update of z (stored values) for the point c, and its escape test. c_in_range says c's
  // parts are in the operand range or zero.
  [[gnu::always_inline]] static Update update(D x, D y, D c_re, D c_im, M c_in_range) {
    const D zero = V::set(0.0);
    const M real_axis = V::and_(V::eq(y, zero), V::eq(c_im, zero));
    M exact = V::and_(c_in_range, V::and_(in_operand_range(x), V::or_(in_operand_range(y), real_axis)));

    const Pair xx = product64(x, x);
    const Pair yy = product64(y, y);
    const Pair xy = product64(x, y);
    exact = V::and_(exact, gap_allowed(xx.h, yy.h));
    const Pair difference = sum64(xx, Pair{V::neg(yy.h), V::neg(yy.l)});
    exact = V::and_(exact, gap_allowed(difference.h, c_re));
    const Pair re = sum64(difference, c_re);
    const Pair doubled{V::add(xy.h, xy.h), V::add(xy.l, xy.l)};
    exact = V::and_(exact, gap_allowed(doubled.h, c_im));
    const Pair im = sum64(doubled, c_im);

    const D stored_re = store(re);
    D stored_im = store(im);
    if constexpr (kFault != PlantedFault::real_axis_by_pairs) {
      stored_im = V::select(real_axis, V::add(V::mul(V::mul(x, y), V::set(2.0)), c_im), stored_im);
    }
    // Results in the range the stores were argued for; a zero z_re (or z_im off the real axis) is
    // left to the integer arithmetic.
    exact = V::and_(exact, V::le(V::set(kResultMin), V::abs(stored_re)));
    exact = V::and_(exact, V::or_(real_axis, V::le(V::set(kResultMin), V::abs(stored_im))));

    const D s = V::fma(stored_re, stored_re, V::mul(stored_im, stored_im));
    const M far_above = V::le(V::set(4.0 + kEscapeMargin), s);
    const M far_below = V::le(s, V::set(4.0 - kEscapeMargin));
    exact = V::and_(exact, V::or_(far_above, far_below));
    return {stored_re, stored_im, exact, far_above};
  }

  // AdvanceBlock on V's lanes: kBlockLanes / V::kWidth vectors side by side, so that their chains of
  // operations overlap.
  static Stops advance(Block& block, int stop, std::uint32_t active) {
    constexpr int kVectors = kBlockLanes / V::kWidth;
    constexpr std::uint32_t kVectorMask = (1u << V::kWidth) - 1;
    D x[kVectors], y[kVectors], c_re[kVectors], c_im[kVectors], k[kVectors];
    M c_in_range[kVectors];
    for (int g = 0; g < kVectors; ++g) {
      x[g] = V::load(block.z_re + g * V::kWidth);
      y[g] = V::load(block.z_im + g * V::kWidth);
      c_re[g] = V::load(block.c_re + g * V::kWidth);
      c_im[g] = V::load(block.c_im + g * V::kWidth);
      k[g] = V::load(block.k + g * V::kWidth);
      const D zero = V::set(0.0);
      c_in_range[g] = V::and_(V::or_(in_operand_range(c_re[g]), V::eq(c_re[g], zero)),
                              V::or_(in_operand_range(c_im[g]), V::eq(c_im[g], zero)));
    }
    const D stop_count = V::set(static_cast<double>(stop));
    Stops stops;
    while (stops.ended == 0 && stops.fallback == 0) {
#pragma GCC unroll 16
      for (int g = 0; g < kVectors; ++g) {
        const Update u = update(x[g], y[g], c_re[g], c_im[g], c_in_range[g]);
        x[g] = V::select(u.exact, u.re, x[g]);
        y[g] = V::select(u.exact, u.im, y[g]);
        k[g] = V::add(k[g], V::select(u.exact, V::set(1.0), V::set(0.0)));
        const std::uint32_t escaped = V::bits(V::and_(u.exact, u.escaped));
        const std::uint32_t stopped = V::bits(V::and_(u.exact, V::eq(k[g], stop_count)));
        stops.escaped |= escaped << (g * V::kWidth);
        stops.ended |= (escaped | stopped) << (g * V::kWidth);
        stops.fallback |= (~V::bits(u.exact) & kVectorMask) << (g * V::kWidth);
      }
      stops.escaped &= active;
      stops.ended &= active;
      stops.fallback &= active;
    }
    for (int g = 0; g < kVectors; ++g) {
      V::store(block.z_re + g * V::kWidth, x[g]);
      V::store(block.z_im + g * V::kWidth, y[g]);
      V::store(block.k + g * V::kWidth, k[g]);
    }
    return stops;
  }
};

}  // namespace
}  // namespace velmyr::numeric::fma_lanes
