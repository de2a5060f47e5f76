// The lanes, with fused multiply-adds and with split products, against the integer arithmetic, the
// x87 (where the host has it) and GNU MPFR: one orbit update and its escape test at a time, on
// generated orbits and on cases built at each edge the lanes' exactness argument has; then whole
// frames. A rounding fault planted in the lanes must be found by the same comparison. VELMYR_FMA_LANES_CASES sets the number of
// generated cases of each kind, VELMYR_FMA_LANES_FRAMES a number of frames more (the long run by
// hand: billions of updates in all).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "explorer/pixel_rule.h"
#include "numeric/fma_lanes.h"
#include "numeric/fma_lanes_kernel.h"
#include "numeric/fma_lanes_scalar_vector.h"
#include "numeric/real_arithmetic.h"

// GNU MPFR is a desktop library: where its headers are missing (Emscripten, cross builds) the
// comparison goes without it.
#if __has_include(<gmp.h>) && __has_include(<mpfr.h>)
#define VELMYR_WITH_MPFR 1
#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>
#else
#define VELMYR_WITH_MPFR 0
#endif

namespace velmyr::numeric::fma_lanes {
namespace {

using explorer::OrbitPoint;
using explorer::PointValues;

struct Case {
  double x, y, c_re, c_im;
};

// One update's stored results and its escape test, compared by their bits.
struct Result {
  std::uint64_t re = 0, im = 0;
  bool escaped = false;
  friend bool operator==(const Result&, const Result&) = default;
};

std::string text(double d) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%a", d);
  return buffer;
}
std::string text(const Case& c) {
  return "z = " + text(c.x) + " + " + text(c.y) + " i, c = " + text(c.c_re) + " + " + text(c.c_im) + " i";
}
std::string text(const Result& r) {
  return text(std::bit_cast<double>(r.re)) + " + " + text(std::bit_cast<double>(r.im)) + " i" +
         (r.escaped ? " escaped" : "");
}

// The pixel rule's update and test with backend B; for the cases the lanes compute, which never
// leave binary64's range.
template <class B>
Result update_with(const Case& c) {
  const PointValues<B> next = explorer::orbit_update<B>(OrbitPoint{c.x, c.y}, c.c_re, c.c_im);
  const double re = B::round_to_binary64(next.re);
  const double im = B::round_to_binary64(next.im);
  return {std::bit_cast<std::uint64_t>(re), std::bit_cast<std::uint64_t>(im),
          B::escape_outcome(re, im) == EscapeOutcome::escaped};
}

#if VELMYR_WITH_MPFR
// The same update in MPFR: each operation at 64 bits, each store at 53; the escape test on the exact
// sum of squares, which decides as the power rule does for every case the lanes decide (escape_bound.h
// and the lanes' margin).
class MpfrUpdate {
 public:
  MpfrUpdate() {
    for (mpfr_ptr v : {a_, b_, d_}) mpfr_init2(v, 64);
    mpfr_inits2(2400, s_, t_, static_cast<mpfr_ptr>(nullptr));
  }
  ~MpfrUpdate() {
    for (mpfr_ptr v : {a_, b_, d_, s_, t_}) mpfr_clear(v);
  }
  MpfrUpdate(const MpfrUpdate&) = delete;
  MpfrUpdate& operator=(const MpfrUpdate&) = delete;

  Result operator()(const Case& c) {
    mpfr_set_d(a_, c.x, MPFR_RNDN);
    mpfr_mul_d(a_, a_, c.x, MPFR_RNDN);
    mpfr_set_d(b_, c.y, MPFR_RNDN);
    mpfr_mul_d(b_, b_, c.y, MPFR_RNDN);
    mpfr_sub(d_, a_, b_, MPFR_RNDN);
    mpfr_add_d(d_, d_, c.c_re, MPFR_RNDN);
    const double re = mpfr_get_d(d_, MPFR_RNDN);
    mpfr_set_d(a_, c.x, MPFR_RNDN);
    mpfr_mul_d(a_, a_, c.y, MPFR_RNDN);
    mpfr_mul_2ui(a_, a_, 1, MPFR_RNDN);
    mpfr_add_d(a_, a_, c.c_im, MPFR_RNDN);
    const double im = mpfr_get_d(a_, MPFR_RNDN);
    mpfr_set_d(s_, re, MPFR_RNDN);
    mpfr_sqr(s_, s_, MPFR_RNDN);
    mpfr_set_d(t_, im, MPFR_RNDN);
    mpfr_sqr(t_, t_, MPFR_RNDN);
    mpfr_add(s_, s_, t_, MPFR_RNDN);
    return {std::bit_cast<std::uint64_t>(re), std::bit_cast<std::uint64_t>(im), mpfr_cmp_ui(s_, 4) >= 0};
  }

 private:
  mpfr_t a_, b_, d_, s_, t_;
};
#endif

// What a lane gave for a case: whether it computed it, and its result.
struct LaneResult {
  bool exact = false;
  Result result;
};

// Each case as a one-update orbit (stop 1) on the lanes of advance, a block at a time.
std::vector<LaneResult> run_lanes(AdvanceBlock advance, const std::vector<Case>& cases) {
  std::vector<LaneResult> out(cases.size());
  for (std::size_t from = 0; from < cases.size(); from += kBlockLanes) {
    Block block{};
    std::uint32_t active = 0;
    for (int j = 0; j < kBlockLanes && from + j < cases.size(); ++j) {
      const Case& c = cases[from + j];
      block.z_re[j] = c.x;
      block.z_im[j] = c.y;
      block.c_re[j] = c.c_re;
      block.c_im[j] = c.c_im;
      active |= 1u << j;
    }
    const Stops stops = advance(block, 1, active);
    EXPECT_EQ(stops.ended | stops.fallback, active);
    EXPECT_EQ(stops.ended & stops.fallback, 0u);
    for (int j = 0; j < kBlockLanes && from + j < cases.size(); ++j) {
      LaneResult& r = out[from + j];
      r.exact = ((stops.ended >> j) & 1) != 0;
      r.result = {std::bit_cast<std::uint64_t>(block.z_re[j]), std::bit_cast<std::uint64_t>(block.z_im[j]),
                  ((stops.escaped >> j) & 1) != 0};
      const double updates = r.exact ? 1.0 : 0.0;
      EXPECT_EQ(block.k[j], updates);
      if (!r.exact) {
        // A lane that falls back keeps its orbit as it was.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(block.z_re[j]),
                  std::bit_cast<std::uint64_t>(cases[from + j].x));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(block.z_im[j]),
                  std::bit_cast<std::uint64_t>(cases[from + j].y));
      }
    }
  }
  return out;
}

int cases_of_each_kind() {
  const char* asked = std::getenv("VELMYR_FMA_LANES_CASES");
  return asked != nullptr && *asked != '\0' ? std::atoi(asked) : 200000;
}

int extra_frames() {
  const char* asked = std::getenv("VELMYR_FMA_LANES_FRAMES");
  return asked != nullptr && *asked != '\0' ? std::atoi(asked) : 0;
}

// Generated cases from a fixed seed, each kind at one edge of the lanes' argument.
class CaseSource {
 public:
  explicit CaseSource(std::uint64_t seed) : rng_(seed) {}

  // Points of real orbits: c anywhere around the set, every stored z of its orbit up to escape.
  void orbits(std::vector<Case>& out, int count) {
    std::uniform_real_distribution<double> re(-2.2, 0.8), im(-1.4, 1.4);
    while (count > 0) {
      Case c{0, 0, re(rng_), im(rng_)};
      if (rng_() % 8 == 0) c.c_im = 0.0;  // the real axis
      if (rng_() % 16 == 0) c.c_re = std::ldexp(c.c_re, -static_cast<int>(rng_() % 60));
      c.x = c.c_re;
      c.y = c.c_im;
      for (int k = 0; k < 300 && count > 0; ++k, --count) {
        out.push_back(c);
        const Result r = update_with<SoftArithmetic>(c);
        c.x = std::bit_cast<double>(r.re);
        c.y = std::bit_cast<double>(r.im);
        if (r.escaped) break;
      }
    }
  }

  // Products whose exact value lies on a tie of the working rounding or of the store: significands
  // of few bits, at random binades.
  void ties(std::vector<Case>& out, int count) {
    for (int i = 0; i < count; ++i) {
      const int bits = 26 + static_cast<int>(rng_() % 8);
      auto short_value = [&] {
        const double m = static_cast<double>((rng_() >> (64 - bits)) | 1 | (std::uint64_t{1} << (bits - 1)));
        return std::ldexp(sign() * m, -bits + static_cast<int>(rng_() % 3));
      };
      Case c{short_value(), short_value(), short_value(), short_value()};
      if (rng_() % 2 == 0) c.c_re = std::ldexp(c.c_re, -40);
      out.push_back(c);
    }
  }

  // Results next to a power of two, from either side: c chosen to bring z^2's real part, or 2 z_re
  // z_im, within a few units of 2^j; and a product z_re z_im or a difference z_re^2 - z_im^2 just
  // below 2^j, with c cancelling 2^j so that the working rounding of that value shows in the store.
  void near_powers_of_two(std::vector<Case>& out, int count) {
    std::uniform_real_distribution<double> part(-1.9, 1.9), magnitude(0.5, 1.9);
    for (int i = 0; i < count; ++i) {
      Case c{part(rng_), part(rng_), 0, 0};
      const int j = static_cast<int>(rng_() % 6) - 3;
      const double power = std::ldexp(1.0, j);
      const double small =
          rng_() % 4 == 0 ? 0.0 : sign() * std::ldexp(power, -45 - static_cast<int>(rng_() % 8));
      switch (rng_() % 3) {
        case 0: {
          if (rng_() % 4 == 0) c.x = std::sqrt(std::ldexp(1.0, static_cast<int>(rng_() % 5) - 2)) * sign();
          if (rng_() % 4 == 0) c.y = 0x1p-20 * part(rng_);
          const double target = sign() * power;
          c.c_re = nudged(target - (c.x * c.x - c.y * c.y));
          c.c_im = nudged(-sign() * target - 2.0 * c.x * c.y);
          break;
        }
        case 1:  // z_re z_im next to 2^j
          c.x = sign() * magnitude(rng_);
          c.y = nudged(power / c.x);
          c.c_im = -2.0 * power * (c.x * c.y < 0 ? -1.0 : 1.0) + small;
          break;
        default:  // z_re^2 - z_im^2 next to 2^j
          c.x = sign() * (1.5 + magnitude(rng_));
          c.y = sign() * nudged(std::sqrt(c.x * c.x - power));
          c.c_re = -power + small;
          break;
      }
      out.push_back(c);
    }
  }

  // Sums at every exponent gap: z_im or c far below the rest, by 2^0 .. 2^-72, and cancellations.
  void gaps(std::vector<Case>& out, int count) {
    std::uniform_real_distribution<double> part(-1.9, 1.9);
    for (int i = 0; i < count; ++i) {
      Case c{part(rng_), part(rng_), part(rng_), part(rng_)};
      const int gap = static_cast<int>(rng_() % 73);
      switch (rng_() % 5) {
        case 0:
          c.y = std::ldexp(c.y, -gap / 2);
          break;
        case 1:
          c.c_re = std::ldexp(c.c_re, -gap);
          break;
        case 2:
          c.c_im = std::ldexp(c.c_im, -gap);
          break;
        case 3:  // z_re^2 - z_im^2 cancelling, c far below or far above the difference
          c.y = std::nextafter(c.x, static_cast<double>(sign()) * 4.0) * sign();
          c.c_re = std::ldexp(c.c_re, static_cast<int>(rng_() % 2) == 0 ? -gap : gap / 2 - 60);
          break;
        default:  // c cancelling the square's real part
          c.c_re = nudged(-(c.x * c.x - c.y * c.y));
          break;
      }
      out.push_back(c);
    }
  }

  // Updates that land next to |z| = 2, where the escape test needs the power rule or the margin.
  void near_escape(std::vector<Case>& out, int count) {
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), part(-1.9, 1.9);
    for (int i = 0; i < count; ++i) {
      const double a = angle(rng_);
      const double radius = 2.0 + sign() * std::ldexp(1.0, -30 - static_cast<int>(rng_() % 40));
      Case c{part(rng_), part(rng_), 0, 0};
      c.c_re = radius * std::cos(a) - (c.x * c.x - c.y * c.y);
      c.c_im = radius * std::sin(a) - 2.0 * c.x * c.y;
      out.push_back(c);
    }
  }

  // Zeros of either sign, the edges of the operand range, and values beyond it (subnormal, huge,
  // infinite), for which the lanes fall back.
  void range_edges(std::vector<Case>& out, int count) {
    const double specials[] = {0.0,
                               -0.0,
                               0x1p-300,
                               0x1.0000000000001p-300,
                               0x1.fffffffffffffp-301,
                               0x1p300,
                               0x1.0000000000001p300,
                               0x1p-1074,
                               0x1p-1022,
                               0x1p511,
                               0x1p512,
                               1e308,
                               HUGE_VAL,
                               0.25,
                               -1.5,
                               0x1p-40};
    std::uniform_real_distribution<double> part(-1.9, 1.9);
    for (int i = 0; i < count; ++i) {
      double v[4];
      for (double& p : v) {
        p = rng_() % 3 == 0 ? specials[rng_() % std::size(specials)] * sign() : part(rng_);
      }
      out.push_back({v[0], v[1], v[2], v[3]});
    }
  }

  std::vector<Case> all(int count) {
    std::vector<Case> cases;
    orbits(cases, count);
    ties(cases, count);
    near_powers_of_two(cases, count);
    gaps(cases, count);
    near_escape(cases, count);
    range_edges(cases, count / 4);
    return cases;
  }

 private:
  int sign() { return (rng_() & 1) != 0 ? 1 : -1; }
  // v moved by a few units in its last place, either way.
  double nudged(double v) {
    const int steps = static_cast<int>(rng_() % 9) - 4;
    for (int k = 0; k < std::abs(steps); ++k) v = std::nextafter(v, steps > 0 ? HUGE_VAL : -HUGE_VAL);
    return v;
  }

  std::mt19937_64 rng_;
};

// The forms of the lanes this host can run.
std::vector<LaneKind> lanes_on_this_host() {
  std::vector<LaneKind> kinds;
  for (LaneKind kind : {LaneKind::scalar, LaneKind::avx2, LaneKind::neon, LaneKind::split, LaneKind::sse2,
                        LaneKind::avx, LaneKind::simd128}) {
    if (advance_of(kind) != nullptr) kinds.push_back(kind);
  }
  return kinds;
}

// The plain binary64 form of the same family: the forms with split products round their escape
// test's sum of squares once more than those with fused multiply-adds, so next to the escape
// margin the two families may fall back on different cases.
LaneKind plain_form_of(LaneKind kind) {
  const bool split = kind == LaneKind::split || kind == LaneKind::sse2 || kind == LaneKind::avx ||
                     kind == LaneKind::simd128;
  return split ? LaneKind::split : LaneKind::scalar;
}

// Compares every case a lane computed with the integer arithmetic, the x87 and (every
// `mpfr_every`th) MPFR; the number of mismatches with the integer arithmetic, the first few reported
// when `report`.
struct Comparison {
  long computed = 0, mismatches = 0, escaped = 0;
};
Comparison compare(const std::vector<Case>& cases, const std::vector<LaneResult>& lanes, const char* name,
                   bool report, int mpfr_every) {
  Comparison out;
#if VELMYR_WITH_MPFR
  MpfrUpdate mpfr;
#endif
  int reported = 0;
  auto fail = [&](const Case& c, const char* reference, const Result& want, const Result& got) {
    if (report && ++reported <= 8) {
      ADD_FAILURE() << name << " lane for " << text(c) << ": " << text(got) << ", " << reference << " "
                    << text(want);
    }
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!lanes[i].exact) continue;
    ++out.computed;
    const Result& got = lanes[i].result;
    out.escaped += got.escaped;
    const Result soft = update_with<SoftArithmetic>(cases[i]);
    if (got != soft) {
      ++out.mismatches;
      fail(cases[i], "integer arithmetic", soft, got);
      continue;
    }
    if (!report) continue;
#if VELMYR_HAVE_NATIVE_EXTENDED
    const Result native = update_with<NativeArithmetic>(cases[i]);
    if (native != got) fail(cases[i], "x87", native, got);
#endif
#if VELMYR_WITH_MPFR
    if (static_cast<int>(i % static_cast<std::size_t>(mpfr_every)) == 0) {
      const Result reference = mpfr(cases[i]);
      if (reference != got) fail(cases[i], "MPFR", reference, got);
    }
#else
    (void)mpfr_every;
#endif
  }
  return out;
}

class FmaLanes : public ::testing::Test {
 protected:
  void SetUp() override { load_arithmetic_settings(); }
};

TEST_F(FmaLanes, EveryUpdateTheLanesMakeIsTheIntegerArithmetics) {
  const std::vector<Case> cases = CaseSource(0xF3A1).all(cases_of_each_kind());
  for (LaneKind kind : lanes_on_this_host()) {
    const std::vector<LaneResult> lanes = run_lanes(advance_of(kind), cases);
    const Comparison c = compare(cases, lanes, name_of(kind), true, 8);
    EXPECT_EQ(c.mismatches, 0) << name_of(kind);
    // The lanes make nearly every update themselves, escapes included.
    EXPECT_GT(c.computed, static_cast<long>(cases.size()) / 2) << name_of(kind);
    EXPECT_GT(c.escaped, static_cast<long>(cases.size()) / 20) << name_of(kind);
  }
}

// Each form gives every case the same answer, computed or not, as the plain form of its family.
TEST_F(FmaLanes, EveryFormFallsBackOnTheSameCases) {
  const std::vector<Case> cases = CaseSource(0xF3A2).all(cases_of_each_kind() / 4);
  const std::vector<LaneResult> scalar = run_lanes(advance_of(LaneKind::scalar), cases);
  const std::vector<LaneResult> split = run_lanes(advance_of(LaneKind::split), cases);
  for (LaneKind kind : lanes_on_this_host()) {
    const std::vector<LaneResult>& plain = plain_form_of(kind) == LaneKind::split ? split : scalar;
    const std::vector<LaneResult> lanes = run_lanes(advance_of(kind), cases);
    long differences = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      differences +=
          lanes[i].exact != plain[i].exact || (lanes[i].exact && lanes[i].result != plain[i].result);
    }
    EXPECT_EQ(differences, 0) << name_of(kind);
  }
}

// The two families fall back on nearly the same cases: only escape tests next to the margin may
// part them.
TEST_F(FmaLanes, SplitProductsFallBackWhereFusedOnesDo) {
  const std::vector<Case> cases = CaseSource(0xF3A5).all(cases_of_each_kind() / 4);
  const std::vector<LaneResult> fused = run_lanes(advance_of(LaneKind::scalar), cases);
  const std::vector<LaneResult> split = run_lanes(advance_of(LaneKind::split), cases);
  long parted = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (fused[i].exact == split[i].exact) {
      if (fused[i].exact) {
        EXPECT_EQ(fused[i].result, split[i].result) << text(cases[i]);
      }
      continue;
    }
    ++parted;
    const Result r = update_with<SoftArithmetic>(cases[i]);
    const double re = std::bit_cast<double>(r.re), im = std::bit_cast<double>(r.im);
    EXPECT_LT(std::fabs(re * re + im * im - 4.0), 0x1p-43) << text(cases[i]);
  }
  EXPECT_LT(parted, static_cast<long>(cases.size()) / 1000);
}

// The cases the argument leaves out fall back: the operand range's outside, zeros off the real
// axis, sums whose gap needs a third term, escape tests too near 4.
TEST_F(FmaLanes, CasesOutsideTheArgumentFallBack) {
  const struct Row {
    const char* what;
    Case c;
  } rows[] = {
      {"z_re subnormal", {0x1p-1070, 0.5, 0.25, 0.25}},
      {"z_re below the range", {0x1.fffffffffffffp-301, 0.5, 0.25, 0.25}},
      {"z_im above the range", {0.5, 0x1.0000000000001p300, 0.25, 0.25}},
      {"c_re infinite", {0.5, 0.5, HUGE_VAL, 0.25}},
      {"z_re zero", {0.0, 0.5, 0.25, 0.25}},
      {"z_im zero off the real axis", {0.5, 0.0, 0.25, 0.25}},
      {"z_re's update zero", {0.5, 0.25, -0.1875, 0.25}},
      {"z_re's update below the range", {0x1p-151, 0.0, 0.0, 0.0}},
      {"c_re far below z^2", {0.75, 0.5, 0x1p-40, 0.25}},
      {"z_im^2 far below z_re^2", {0.75, 0x1p-20, 0.25, 0.25}},
      {"2 z_re z_im far below c_im", {0x1p-25, 0x1p-25, 0.25, 0.5}},
      {"|z| exactly 2 after the update", {0.0, 0.0, 2.0, 0.0}},
      {"|z|^2 within 2^-44 of 4", {1.0, 0.0, 1.0 + 0x1p-47, 0.0}},
  };
  std::vector<Case> cases;
  for (const Row& row : rows) cases.push_back(row.c);
  for (LaneKind kind : lanes_on_this_host()) {
    const std::vector<LaneResult> lanes = run_lanes(advance_of(kind), cases);
    for (std::size_t i = 0; i < cases.size(); ++i)
      EXPECT_FALSE(lanes[i].exact) << name_of(kind) << ": " << rows[i].what;
  }
}

// Inside the argument's edges the lanes compute, signed zeros of the real axis included.
TEST_F(FmaLanes, CasesAtTheArgumentsEdgesAreComputed) {
  const struct Row {
    const char* what;
    Case c;
  } rows[] = {
      {"the real axis, -0 + -0", {-0.5, 0.0, 0.25, -0.0}},
      {"the real axis, +0 + -0", {-0.5, -0.0, 0.25, -0.0}},
      {"the real axis, -0 + +0", {0.5, -0.0, 0.25, 0.0}},
      {"c_re zero", {0.75, 0.5, 0.0, 0.25}},
      {"c_im negative zero", {0.75, 0.5, 0.25, -0.0}},
      {"z and c next to the range's top", {0x1p150, 0x1.8p149, 0x1p299, 0x1p298}},
      {"a gap of 2^-33", {0.75, 0.5, 0x1p-33 * 0.3125 + 0x1p-34, 0.25}},
      {"|z|^2 2^-43 above 4", {1.0, 0.0, 1.0 + 0x1p-45, 0.0}},
  };
  std::vector<Case> cases;
  for (const Row& row : rows) cases.push_back(row.c);
  for (LaneKind kind : lanes_on_this_host()) {
    const std::vector<LaneResult> lanes = run_lanes(advance_of(kind), cases);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_TRUE(lanes[i].exact) << name_of(kind) << ": " << rows[i].what;
      EXPECT_EQ(lanes[i].result, update_with<SoftArithmetic>(cases[i]))
          << name_of(kind) << ": " << rows[i].what;
    }
  }
}

// Every fault planted in the lanes, one at a time, gives results that differ from the integer
// arithmetic's on the generated cases.
TEST_F(FmaLanes, EachPlantedFaultIsFound) {
  const std::vector<Case> cases = CaseSource(0xF3A3).all(cases_of_each_kind() / 2);
  const struct Row {
    const char* fault;
    AdvanceBlock advance;
  } rows[] = {
      {"no halving below a power of two",
       Kernel<ScalarVector, PlantedFault::no_halving_below_a_power_of_two>::advance},
      {"ties away from even", Kernel<ScalarVector, PlantedFault::ties_away_from_even>::advance},
      {"product error dropped", Kernel<ScalarVector, PlantedFault::product_error_dropped>::advance},
      {"fast two-sum", Kernel<ScalarVector, PlantedFault::fast_two_sum>::advance},
      {"low parts dropped", Kernel<ScalarVector, PlantedFault::low_parts_dropped>::advance},
      {"no escape margin", Kernel<ScalarVector, PlantedFault::no_escape_margin>::advance},
      {"no working rounding", Kernel<ScalarVector, PlantedFault::no_working_rounding>::advance},
      {"real axis by pairs", Kernel<ScalarVector, PlantedFault::real_axis_by_pairs>::advance},
      {"split: product error dropped", Kernel<SplitScalarVector, PlantedFault::product_error_dropped>::advance},
      {"split: splitter too small", Kernel<SplitScalarVector, PlantedFault::splitter_too_small>::advance},
      {"split: low product dropped",
       Kernel<SplitScalarVector, PlantedFault::split_low_product_dropped>::advance},
      {"split: ties away from even", Kernel<SplitScalarVector, PlantedFault::ties_away_from_even>::advance},
      {"split: no escape margin", Kernel<SplitScalarVector, PlantedFault::no_escape_margin>::advance},
  };
  for (const Row& row : rows) {
    const Comparison c = compare(cases, run_lanes(row.advance, cases), row.fault, false, 1);
    EXPECT_GT(c.mismatches, 0) << row.fault;
  }
}

// Whole frames: the lanes' counts are the integer arithmetic's and the x87's, on views that reach
// every path (the start, the worst frame, deep zooms, the real axis, steps that underflow, views so
// far out that stores overflow).
TEST_F(FmaLanes, FramesAreTheIntegerArithmetics) {
  struct View {
    double centre_re, centre_im, step;
    std::int16_t limit;
  };
  const View views[] = {
      {0.0, 0.0, 0.019999999552965164, 15},
      {-0.2, 0.0, 0x1p-9, 254},
      {-0.7436438870371587, 0.1318259042053120, 0x1p-40, 254},
      {-1.7497219, 0.0, 0x1p-30, 254},
      {0.2500000000000001, 0.0, 0x1p-52, 200},
      {-0.75, 0.1, 0x1p-1070, 60},
      {0.0, 0.0, 0.019999999552965164 * 0x1p510, 20},
      {0.0, 0.0, 0.019999999552965164 * 0x1p511, 20},
  };
  std::vector<View> all(std::begin(views), std::end(views));
  // More frames, for the long run by hand: views near the set's boundary at random depths.
  std::mt19937_64 rng(0xF3A4);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), wobble(-0.05, 0.05);
  std::uniform_int_distribution<int> depth(-50, -8);
  for (int i = 0; i < extra_frames(); ++i) {
    const double a = angle(rng);
    // Points of the main cardioid's edge, moved a little: deep orbits of every kind.
    all.push_back({0.5 * std::cos(a) - 0.25 * std::cos(2 * a) + wobble(rng) * 0.1,
                   0.5 * std::sin(a) - 0.25 * std::sin(2 * a) + wobble(rng) * 0.1,
                   std::ldexp(1.0, depth(rng)), 254});
  }
  long long updates = 0;  // of each frame's orbits, as the integer arithmetic counts them
  for (const View& view : all) {
    explorer::ViewState v;
    v.centre_re = view.centre_re;
    v.centre_im = view.centre_im;
    v.step = view.step;
    v.limit = view.limit;
    std::vector<std::uint8_t> want(200 * 200), got(200 * 200);
    auto frame = [&](std::vector<std::uint8_t>& counts, auto backend, LaneKind lanes) {
      for (int r = 0; r < 200; ++r) {
        ASSERT_TRUE(explorer::escape_counts_of_run<decltype(backend)>(
            v, explorer::PixelRun{0, r, 1, 0, 200}, counts.data() + r * 200, [] { return false; }, lanes));
      }
    };
    frame(want, SoftArithmetic{}, LaneKind::integer);
    for (std::uint8_t count : want) updates += count;
#if VELMYR_HAVE_NATIVE_EXTENDED
    frame(got, NativeArithmetic{}, LaneKind::integer);
    EXPECT_EQ(got, want) << "x87 at " << text(view.centre_re) << " step " << text(view.step);
#endif
    for (LaneKind kind : lanes_on_this_host()) {
      frame(got, SoftArithmetic{}, kind);
      EXPECT_EQ(got, want) << name_of(kind) << " at " << text(view.centre_re) << " step " << text(view.step);
    }
  }
  if (extra_frames() > 0) std::printf("%zu frames, %lld updates in each form\n", all.size(), updates);
}

}  // namespace
}  // namespace velmyr::numeric::fma_lanes
