// Posters: the place's picture with N times the detail, computed in bands on the workers.
#include "explorer/poster_render.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "explorer/place_text.h"
#include "explorer/renderers.h"
#include "support/backends.h"
#include "support/whole_program.h"

namespace velmyr::explorer {
namespace {

using velmyr::testing::ProgramTest;

#ifndef VELMYR_TEST_EMULATED
#define VELMYR_TEST_EMULATED 0
#endif
// The highest limits of the posters and of the largest ones: lower under an emulator, where an
// update takes a hundred times as long.
constexpr int kPosterLimit = VELMYR_TEST_EMULATED ? 40 : 254;
constexpr int kLargePosterLimit = VELMYR_TEST_EMULATED ? 8 : 60;

// 200 x 200 escape counts, row by row.
using Block = std::vector<std::uint8_t>;

// The pixels of a poster that a test compares: every scale-th pixel of every scale-th row (the
// place's own pixels), and the 200 x 200 block around the centre pixel. The bands are checked on the
// way: in order, no row twice, no more than the poster's band at a time.
struct Sampled {
  Block every_nth = Block(40000), centre = Block(40000);
  int next_row = 0;
  bool take(const PosterBand& band, int scale) {
    const int side = poster_side(scale);
    EXPECT_EQ(band.first_row, next_row);
    EXPECT_EQ(band.width, side);
    EXPECT_LE(band.rows, poster_band_rows(scale));
    EXPECT_EQ(band.counts.size(), static_cast<std::size_t>(band.rows) * side);
    const int centre_from = (side - 200) / 2;
    for (int y = band.first_row; y < band.first_row + band.rows; ++y) {
      const std::uint8_t* row = band.counts.data() + static_cast<std::size_t>(y - band.first_row) * side;
      if (y % scale == 0) {
        for (int c = 0; c < 200; ++c) every_nth[static_cast<std::size_t>(y / scale * 200 + c)] = row[c * scale];
      }
      if (y >= centre_from && y < centre_from + 200) {
        std::copy(row + centre_from, row + centre_from + 200,
                  centre.begin() + static_cast<std::ptrdiff_t>((y - centre_from) * 200));
      }
    }
    next_row += band.rows;
    return true;
  }
};

class PosterRenderTest : public ProgramTest {
 protected:
  // The picture of `place` on the backend asked for, as a full render draws it.
  Block picture_of(const ViewState& place, numeric::Backend arithmetic_backend) {
    start_afresh();
    enter_graphics_mode();
    numeric::arithmetic_state().backend = arithmetic_backend;
    view() = place;
    render_frame(explorer_record());
    Block counts;
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 200; ++c) counts.push_back(pixel(c, r));
    return counts;
  }

  Sampled poster_of(const ViewState& place, int scale, numeric::Backend arithmetic_backend, int workers) {
    Sampled sampled;
    numeric::ArithmeticState arithmetic = numeric::arithmetic_state();
    arithmetic.backend = arithmetic_backend;
    const bool complete = render_poster(
        PosterWork{place, scale, arithmetic, workers}, [&](const PosterBand& band) { return sampled.take(band, scale); },
        [] { return false; });
    EXPECT_TRUE(complete);
    EXPECT_EQ(sampled.next_row, poster_side(scale));
    return sampled;
  }
};

// The place after `n` presses of "+" from the start, at the given centre and limit.
ViewState place_at(int n, double re, double im, int limit) {
  ViewState v;
  v.centre_re = re;
  v.centre_im = im;
  v.step = std::ldexp(kInitialStep, -n);
  v.zoom = std::ldexp(100.0, n);
  v.limit = static_cast<std::int16_t>(limit);
  return v;
}

// The place zoomed in `times` times, as the "+" key does it.
ViewState zoomed_in(ViewState v, int times) {
  for (int i = 0; i < times; ++i) {
    v.step = numeric::store(numeric::div(numeric::load(v.step), numeric::load(2.0)));
    v.zoom = numeric::store(numeric::mul(numeric::load(v.zoom), numeric::load(2.0)));
  }
  return v;
}

// Random places, shallow and deep (where neighbouring poster pixels are closer than the centre's
// last bit, so that many share a point), on both backends: every scale-th pixel is the place's own
// picture, and the block around the centre is the picture of the place zoomed in log2(scale) times.
TEST_F(PosterRenderTest, EveryNthPixelIsThePlacesAndTheCentreIsTheZoomedPicture) {
  std::mt19937_64 random(35);
  std::uniform_real_distribution<double> re(-1.8, 0.4), im(-0.9, 0.9);
  std::uniform_int_distribution<int> shallow(0, 12), deep(44, 52), low_limit(1, kLargePosterLimit),
      limit(1, kPosterLimit);
  struct Case {
    int scale;
    bool deep;
  };
  const Case cases[] = {{1, false}, {1, true}, {2, false}, {2, true}, {4, false}, {4, true}, {16, false}, {16, true}};
  for (const numeric::Backend arithmetic_backend : velmyr::testing::kBackends) {
    for (const Case& c : cases) {
      // The largest posters stay at low limits, so that the test takes seconds.
      const ViewState place = place_at(c.deep ? deep(random) : shallow(random), re(random), im(random),
                                       c.scale == 16 ? low_limit(random) : limit(random));
      const std::string where = place_text(place) + " at scale " + std::to_string(c.scale);
      const Sampled poster = poster_of(place, c.scale, arithmetic_backend, 4);
      EXPECT_EQ(poster.every_nth, picture_of(place, arithmetic_backend)) << where;
      EXPECT_EQ(poster.centre, picture_of(zoomed_in(place, std::countr_zero(unsigned(c.scale))), arithmetic_backend))
          << where;
    }
  }
}

// The same counts whatever the number of workers, and the bands the same too.
TEST_F(PosterRenderTest, WorkersChangeNothing) {
  const ViewState place = place_at(3, -0.75, 0.1, 40);
  const Sampled one = poster_of(place, 2, numeric::Backend::native, 1);
  for (const int workers : {2, 3, 8}) {
    const Sampled more = poster_of(place, 2, numeric::Backend::native, workers);
    EXPECT_EQ(more.every_nth, one.every_nth) << workers;
    EXPECT_EQ(more.centre, one.centre) << workers;
  }
}

// A band is about the same number of pixels at every scale: memory does not grow with the poster.
TEST_F(PosterRenderTest, BandsHoldAboutAMegapixelAtEveryScale) {
  for (int scale = 1; scale <= kMaxPosterScale; scale *= 2) {
    const std::size_t band = static_cast<std::size_t>(poster_band_rows(scale)) * poster_side(scale);
    EXPECT_LE(band, std::size_t{1} << 20) << scale;
    EXPECT_GE(band, std::min<std::size_t>(std::size_t{1} << 19, 40000u * scale * scale)) << scale;
  }
}

TEST(PosterScale, PowersOfTwoFromOneTo256) {
  for (int scale = -3; scale <= 1024; ++scale) {
    const bool power = scale >= 1 && (scale & (scale - 1)) == 0 && scale <= 256;
    EXPECT_EQ(is_poster_scale(scale), power) << scale;
  }
}

// Stopping: from the stop check after a pixel (a signal), or from the band's taker (a failed
// write): no band after it, and the result says so.
TEST_F(PosterRenderTest, AStopEndsTheWorkWithoutAnotherBand) {
  const ViewState place = place_at(0, -0.2, 0.0, 254);
  for (const int workers : {1, 4}) {
    int bands = 0;
    EXPECT_FALSE(render_poster(
        PosterWork{place, 16, numeric::arithmetic_state(), workers}, [&](const PosterBand&) { return ++bands < 2; },
        [] { return false; }));
    EXPECT_EQ(bands, 2) << workers;
    std::atomic<int> pixels{0};
    bands = 0;
    EXPECT_FALSE(render_poster(
        PosterWork{place, 16, numeric::arithmetic_state(), workers},
        [&](const PosterBand&) {
          ++bands;
          return true;
        },
        [&] { return pixels.fetch_add(1) > 500000; }));
    EXPECT_EQ(bands, 0) << workers;
  }
}

// A poster that overflows raises the fault of its first faulting pixel in row order, after every
// band above it, where the poster is computed.
TEST_F(PosterRenderTest, APosterThatOverflowsRaisesItsFirstFault) {
  // 512 presses of "-": pixels far from the centre overflow partway through their orbits.
  const ViewState place = place_at(-512, 0.0, 0.0, 15);
  for (const numeric::Backend arithmetic_backend : velmyr::testing::kBackends) {
    numeric::ArithmeticState arithmetic = numeric::arithmetic_state();
    arithmetic.backend = arithmetic_backend;
    int rows_handed = 0;
    try {
      render_poster(
          PosterWork{place, 2, arithmetic, 4},
          [&](const PosterBand& band) {
            rows_handed += band.rows;
            return true;
          },
          [] { return false; });
      ADD_FAILURE() << "no fault";
    } catch (const numeric::RunError& error) {
      EXPECT_EQ(error.number, numeric::kOverflow);
      EXPECT_EQ(error.location, (numeric::CodeLocation{0x1600, 2}));
    }
    EXPECT_EQ(rows_handed % poster_band_rows(2), 0);
    EXPECT_LT(rows_handed, poster_side(2));
  }
}

}  // namespace
}  // namespace velmyr::explorer
