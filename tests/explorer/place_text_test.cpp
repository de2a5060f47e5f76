/*
 * Pins down how a view becomes a line of text and how that text becomes the same view again. Views
 * go through place_text and back through read_place, and the results are compared by bit pattern,
 * so a lost sign of zero or last bit counts as a failure. Malformed texts must come back with no
 * view and an exact refusal message. A second group of tests concerns the pairing of step and
 * zoom: zoom_of_step must accept the pairs that repeated halving and doubling from the start
 * produce, and the arithmetic backends must produce those same pairs and overflow just past them.
 */
#include "explorer/place_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "numeric/arithmetic_test_support.h"
#include "numeric/error_reports.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::explorer {
namespace {

// The view the keys reach after n net presses of "+" (negative: of "-") from the start.
ViewState zoomed(int n, double re = 0.0, double im = 0.0, std::int16_t limit = 15) {
  // ldexp changes only the exponent, so step and zoom move by the same power of two in opposite
  // directions, with no rounding from repeated steps. For n = 9 the zoom is 100 * 512 = 51200 and
  // the step is the start step / 512, about 3.906e-05.
  return {re, im, std::ldexp(kInitialStep, -n), std::ldexp(100.0, n), limit};
}

// Compares bit patterns because == takes 0.0 and -0.0 as equal, which would hide a sign lost in
// the text.
bool same_bits(const ViewState& a, const ViewState& b) {
  return std::bit_cast<std::uint64_t>(a.centre_re) == std::bit_cast<std::uint64_t>(b.centre_re) &&
         std::bit_cast<std::uint64_t>(a.centre_im) == std::bit_cast<std::uint64_t>(b.centre_im) &&
         std::bit_cast<std::uint64_t>(a.step) == std::bit_cast<std::uint64_t>(b.step) &&
         std::bit_cast<std::uint64_t>(a.zoom) == std::bit_cast<std::uint64_t>(b.zoom) && a.limit == b.limit;
}

// The expected texts are written out in full, so a change in field order, number format or
// exponent style shows up here even if writer and reader change together and still agree with each
// other.
TEST(PlaceText, WrittenForms) {
  struct Case {
    ViewState view;
    const char* text;
  };
  // The last row is the extreme one: the smallest subnormal and the largest finite number as
  // centre, with the deepest zoom. Its zoom of about 1.404e308 is within one doubling of overflow,
  // and its step of about 1.424e-308 already lies below the smallest normal number.
  const Case cases[] = {
      {ViewState{}, "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15"},
      {zoomed(9, -0.745, 0.1125, 120),
       "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=120"},
      {zoomed(-3, 1e-300, -2.5, 1), "velmyr=1&re=1e-300&im=-2.5&zoom=12.5&step=0.1599999964237213&limit=1"},
      {zoomed(kMostZoomIns, -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
              254),
       "velmyr=1&re=-5e-324&im=1.7976931348623157e+308&zoom=1.4044477616111843e+308&"
       "step=1.424047237614672e-308&limit=254"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_text(c.view), c.text);
    const PlaceReading back = read_place(c.text);
    // A refused text leaves the optional empty, and dereferencing it below would be undefined, so
    // the test has to stop here rather than carry on.
    ASSERT_TRUE(back.view) << c.text << ": " << back.refusal;
    EXPECT_TRUE(same_bits(*back.view, c.view)) << c.text;
  }
}

// Any finite centre, any zoom the keys reach and any limit come back bit for bit, and their text fits.
TEST(PlaceText, RoundTripOfGeneratedViews) {
  // The fixed seeds make each run generate the same views, so a failure can be repeated.
  testing::OperandSource source(0x91ACE5);
  std::mt19937_64 rng(21);
  for (int i = 0; i < 50000; ++i) {
    double re = source.binary64(), im = source.binary64();
    // The source can yield infinities and NaNs, which read_place refuses. They are replaced by
    // plain values rather than skipped, so the zoom and limit of that round are still tested.
    if (!std::isfinite(re)) re = 0.5;
    if (!std::isfinite(im)) im = -0.25;
    // The remainder is turned into an int before the subtraction, since an unsigned difference
    // would wrap instead of going negative. With 1017 zoom-ins and 1029 zoom-outs the remainder
    // runs from 0 to 2046, so n runs from -1029 to 1017, both ends included.
    const int n = static_cast<int>(rng() % (kMostZoomIns + kMostZoomOuts + 1)) - kMostZoomOuts;
    const ViewState view = zoomed(n, re, im, static_cast<std::int16_t>(1 + rng() % 254));
    const std::string text = place_text(view);
    // read_place refuses longer texts, so a view whose text passed this bound could be written but
    // never opened again.
    ASSERT_LE(text.size(), kPlaceTextMaxLength) << text;
    const PlaceReading back = read_place(text);
    ASSERT_TRUE(back.view) << text << ": " << back.refusal;
    ASSERT_TRUE(same_bits(*back.view, view)) << text;
  }
}

// The search that a library without a floating-point to_chars uses (the page's) against the
// standard library's shortest form, where this library has one: the same text for every value.
TEST(PlaceText, ShortestDecimalAgreesWithToChars) {
#if defined(__cpp_lib_to_chars)
  testing::OperandSource source(0x5407);
  for (int i = 0; i < 300000; ++i) {
    const double value = source.binary64();
    // Infinities and NaNs have no decimal form to compare, so these rounds are dropped.
    if (!std::isfinite(value)) continue;
    // The longest shortest form of a binary64 value takes 24 characters, as in
    // -2.2250738585072014e-308, so 40 leaves room and the error code of to_chars need not be
    // looked at. to_chars writes no terminating zero, which is why the strings below are built
    // from the pointer pair.
    std::array<char, 40> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    ASSERT_EQ(shortest_decimal_by_search(value), std::string(buffer.data(), end)) << std::hexfloat << value;
    // Holds the general entry point to the same text as the search, so places written by builds
    // with and without the library's function agree character for character.
    ASSERT_EQ(shortest_decimal(value), std::string(buffer.data(), end)) << std::hexfloat << value;
  }
#else
  GTEST_SKIP() << "this standard library has no shortest form of binary64 values";
#endif
}

// Both halves of a reading matter: the view must be absent and the message must match to the
// letter, since it quotes the offending field back to the user.
TEST(PlaceText, Refusals) {
  struct Case {
    std::string text;
    const char* refusal;
  };
  // The two prefixes stop just before a value, so a row that appends to them has correct fields up
  // to that point and is refused for the appended part alone.
  const std::string start = "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=";
  const std::string with_step = "velmyr=1&re=0&im=0&zoom=100&step=";
  const char* const fields =
      "the place's fields should be velmyr=1&re=...&im=...&zoom=...&step=...&limit=..., in "
      "this order";
  // Some rows also fix which fault is named first. "velmyr=01&re=0" lacks fields too, yet the
  // version is reported. The last row has 201 characters and trailing spaces, yet the length is
  // reported. A control character is echoed as "?", so a line break cannot split the message. Near
  // zero the message gives the value that would be held: 2e-324 is under half the smallest
  // subnormal (about 4.94e-324) and becomes 0, while 3e-324 is over half and becomes 5e-324.
  const Case cases[] = {
      {"", "it is not a Velmyr place, which begins with velmyr=1&"},
      {"hello", "it is not a Velmyr place, which begins with velmyr=1&"},
      {"velmyr=x&re=0", "it is not a Velmyr place, which begins with velmyr=1&"},
      {"Velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "it is not a Velmyr place, which begins with velmyr=1&"},
      {"velmyr=2&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "it is a place of another version (velmyr=2); this explorer reads velmyr=1"},
      {"velmyr=01&re=0", "it is a place of another version (velmyr=01); this explorer reads velmyr=1"},
      {"velmyr=1", fields},
      {"velmyr=1&im=0&re=0&zoom=100&step=0.019999999552965164&limit=15", fields},
      {"velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164", fields},
      {start + "15&", fields},
      {start + "15&x=1", fields},
      {"velmyr=1&re&im=0&zoom=100&step=0.019999999552965164&limit=15", fields},
      {"velmyr=1&rex=0&im=0&zoom=100&step=0.019999999552965164&limit=15", fields},
      {"velmyr=1&re=&im=0&zoom=100&step=0.019999999552965164&limit=15", "re= is not a decimal number"},
      {"velmyr=1&re=0x1p-3&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "re=0x1p-3 is not a decimal number"},
      {"velmyr=1&re= 1&im=0&zoom=100&step=0.019999999552965164&limit=15", "re= 1 is not a decimal number"},
      {"velmyr=1&re=+1&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=+1 is not a decimal number"},
      {"velmyr=1&re=01&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=01 is not a decimal number"},
      {"velmyr=1&re=1.&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=1. is not a decimal number"},
      {"velmyr=1&re=.5&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=.5 is not a decimal number"},
      {"velmyr=1&re=1e&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=1e is not a decimal number"},
      {"velmyr=1&re=1,5&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=1,5 is not a decimal number"},
      {"velmyr=1&re=0&im=1\n2&zoom=100&step=0.019999999552965164&limit=15", "im=1?2 is not a decimal number"},
      {"velmyr=1&re=inf&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=inf is not a finite number"},
      {"velmyr=1&re=0&im=-Infinity&zoom=100&step=0.019999999552965164&limit=15",
       "im=-Infinity is not a finite number"},
      {"velmyr=1&re=0&im=0&zoom=NaN&step=0.019999999552965164&limit=15", "zoom=NaN is not a finite number"},
      {"velmyr=1&re=1e309&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "re=1e309 is not a finite number"},
      {with_step + "nan&limit=15", "step=nan is not a finite number"},
      {"velmyr=1&re=1e-400&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "re=1e-400 is too close to 0 for a binary64 number, which would hold it as 0"},
      {"velmyr=1&re=0&im=-1e-400&zoom=100&step=0.019999999552965164&limit=15",
       "im=-1e-400 is too close to 0 for a binary64 number, which would hold it as -0"},
      {"velmyr=1&re=2e-324&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "re=2e-324 is too close to 0 for a binary64 number, which would hold it as 0"},
      {"velmyr=1&re=3e-324&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "re=3e-324 is too close to 0 for a binary64 number, which would hold it as 5e-324"},
      {"velmyr=1&re=1.2345678901234567e-320&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "re=1.2345678901234567e-320 is too close to 0 for a binary64 number, which would hold it as "
       "1.2347e-320"},
      {"velmyr=1&re=0&im=2.2250738585072011e-308&zoom=100&step=0.019999999552965164&limit=15",
       "im=2.2250738585072011e-308 is too close to 0 for a binary64 number, which would hold it as "
       "2.225073858507201e-308"},
      {"velmyr=1&re=0.0003e-320&im=0&zoom=100&step=0.019999999552965164&limit=15",
       "re=0.0003e-320 is too close to 0 for a binary64 number, which would hold it as 5e-324"},
      {with_step + "1e-99999&limit=15",
       "step=1e-99999 is too close to 0 for a binary64 number, which would hold it as 0"},
      {with_step + "0&limit=15", "step=0 is not greater than 0"},
      {with_step + "-0&limit=15", "step=-0 is not greater than 0"},
      {with_step + "-0.019999999552965164&limit=15", "step=-0.019999999552965164 is not greater than 0"},
      {start + "0", "limit=0 is not a whole number from 1 to 254"},
      {start + "255", "limit=255 is not a whole number from 1 to 254"},
      {start + "1000", "limit=1000 is not a whole number from 1 to 254"},
      {start + "015", "limit=015 is not a whole number from 1 to 254"},
      {start + "-1", "limit=-1 is not a whole number from 1 to 254"},
      {start + "15.0", "limit=15.0 is not a whole number from 1 to 254"},
      {start, "limit= is not a whole number from 1 to 254"},
      {with_step + "0.02&limit=15",
       "step=0.02 is not the start step 0.019999999552965164 halved at most 1017 times or doubled at most "
       "1029 "
       "times"},
      {"velmyr=1&re=0&im=0&zoom=200&step=0.019999999552965164&limit=15",
       "zoom=200 does not belong with step=0.019999999552965164, whose zoom is 100"},
      {"velmyr=1&re=0&im=0&zoom=100&step=0.009999999776482582&limit=15",
       "zoom=100 does not belong with step=0.009999999776482582, whose zoom is 200"},
      {"velmyr=1&re=0&im=0&zoom=100.00000000000001&step=0.019999999552965164&limit=15",
       "zoom=100.00000000000001 does not belong with step=0.019999999552965164, whose zoom is 100"},
      {std::string(kPlaceTextMaxLength + 1, 'v'), "the place is longer than 200 characters"},
      {start + "15" + std::string(kPlaceTextMaxLength - start.size() - 1, ' '),
       "the place is longer than 200 characters"},
  };
  for (const Case& c : cases) {
    const PlaceReading reading = read_place(c.text);
    EXPECT_FALSE(reading.view) << c.text;
    EXPECT_EQ(reading.refusal, c.refusal) << c.text;
  }
  // A text of exactly the longest length is read, not refused for its length.
  const std::string unpadded = "velmyr=1&re=0.1&im=0&zoom=100&step=0.019999999552965164&limit=15";
  // The prefix "velmyr=1&re=0.1" is 15 characters long, so substr(15) continues right after it.
  // The zeros go in behind 0.1, where they lengthen the text without changing the number.
  const std::string padded =
      "velmyr=1&re=0.1" + std::string(kPlaceTextMaxLength - unpadded.size(), '0') + unpadded.substr(15);
  // Guards the arithmetic above: a shorter text would also be read and would prove nothing about
  // the limit.
  ASSERT_EQ(padded.size(), kPlaceTextMaxLength);
  EXPECT_TRUE(read_place(padded).view) << read_place(padded).refusal;
}

// Near 0 a decimal is taken when binary64 holds it as written, to the digits written: zero itself,
// the normal numbers, and a subnormal written with no more digits than it keeps.
TEST(PlaceText, NumbersNearZeroThatBinary64Holds) {
  constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
  struct Case {
    const char* re;
    double value;
  };
  // The rule is that the held value, rounded to as many digits as were written, gives back the
  // written number. "25e-324" is held as five smallest subnormals, about 2.47e-323, which to two
  // digits is 2.5e-323, so it is taken. The largest subnormal is taken with 16 digits as
  // 2.225073858507201e-308, whereas the 17-digit 2.2250738585072011e-308 is among the refusals.
  const Case cases[] = {
      {"0", 0.0},
      {"-0", -0.0},
      {"0.000", 0.0},
      {"0e-400", 0.0},
      {"5e-324", kDenormMin},
      {"-5e-324", -kDenormMin},
      {"4.9406564584124654e-324", kDenormMin},
      {"1e-320", 1e-320},
      {"2.5e-323", 5 * kDenormMin},
      {"0.025e-321", 5 * kDenormMin},
      {"0.5e-323", kDenormMin},
      {"25e-324", 5 * kDenormMin},
      {"2.4703282292062327e-323", 5 * kDenormMin},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"2.225073858507201e-308", std::numeric_limits<double>::min() - kDenormMin},
      {"1.7976931348623157e+308", std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    // The other fields are those of the start view, so only the re value can decide the outcome.
    const std::string text =
        std::string("velmyr=1&re=") + c.re + "&im=0&zoom=100&step=0.019999999552965164&limit=15";
    const PlaceReading reading = read_place(text);
    ASSERT_TRUE(reading.view) << c.re << ": " << reading.refusal;
    // With == the row "-0" would pass even if the sign were dropped.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(reading.view->centre_re), std::bit_cast<std::uint64_t>(c.value))
        << c.re;
  }
}

// The pairs of step and zoom that belong together are exactly those the zoom keys reach: the ends of
// that range and their neighbours.
TEST(PlaceText, ZoomOfStepEdges) {
  constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
  struct Case {
    double step;
    std::optional<double> zoom;
  };
  // The two ends have different causes. Inwards the zoom overflows first: 100 doubled 1017 times
  // is about 1.40e308 and cannot double again. Outwards the step does: doubled 1029 times it is
  // about 1.15e308. The nextafter rows sit one representable value away from a valid step, so a
  // comparison with a tolerance would wrongly accept them.
  const Case cases[] = {
      {kInitialStep, 100.0},
      {kInitialStep / 2, 200.0},
      {kInitialStep * 2, 50.0},
      {std::ldexp(kInitialStep, -kMostZoomIns), std::ldexp(100.0, kMostZoomIns)},
      // One zoom-in further the zoom overflows, so no key reaches this step (a subnormal, still exact).
      {std::ldexp(kInitialStep, -kMostZoomIns - 1), std::nullopt},
      {std::ldexp(kInitialStep, kMostZoomOuts), std::ldexp(100.0, -kMostZoomOuts)},
      {std::nextafter(kInitialStep, 1.0), std::nullopt},
      {std::nextafter(kInitialStep, 0.0), std::nullopt},
      {std::nextafter(std::ldexp(kInitialStep, -kMostZoomIns), 0.0), std::nullopt},
      {std::nextafter(std::ldexp(kInitialStep, kMostZoomOuts), 0.0), std::nullopt},
      {0.02, std::nullopt},
      {1.0, std::nullopt},
      {kDenormMin, std::nullopt},
      {std::numeric_limits<double>::max(), std::nullopt},
      {0.0, std::nullopt},
      {-kInitialStep, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(zoom_of_step(c.step), c.zoom) << c.step;
  // The zoom at the outer end is subnormal and still exact.
  EXPECT_LT(std::ldexp(100.0, -kMostZoomOuts), std::numeric_limits<double>::min());
  // Scaling back up returns 100 only if no low bit was rounded away on the way down into the
  // subnormals.
  EXPECT_EQ(std::ldexp(std::ldexp(100.0, -kMostZoomOuts), kMostZoomOuts), 100.0);
}

// The zoom keys' own arithmetic, on each backend: every halving and doubling from the start gives
// the pair zoom_of_step names, and the first key beyond each end overflows.
class PlaceZoomArithmetic : public testing::ArithmeticTest,
                            public ::testing::WithParamInterface<numeric::Backend> {};

// The loops use the stored product and quotient instead of ldexp, so rounding in a backend that
// strayed from exact powers of two would show at the press where it first happens.
TEST_P(PlaceZoomArithmetic, KeysReachExactlyThePairsThatBelong) {
  namespace n = numeric;
  // Must come before the first product or quotient, because the backend is chosen through this
  // shared state and not passed to the calls.
  n::arithmetic_state().backend = GetParam();
  const auto times = n::stored_product;
  const auto over = n::stored_quotient;
  double step = kInitialStep, zoom = 100.0;
  for (int presses = 1; presses <= kMostZoomIns; ++presses) {
    step = over(step, 2.0);
    zoom = times(zoom, 2.0);
    // An empty optional never equals a number, so this also fails when zoom_of_step rejects a pair
    // the keys do reach.
    ASSERT_EQ(zoom_of_step(step), zoom) << presses;
  }
  // The step could still be halved without vanishing, which shows that the overflow of the zoom is
  // what ends the range inwards.
  EXPECT_NE(over(step, 2.0), 0.0);
  EXPECT_EQ(outcome_of([&] { return times(zoom, 2.0); }).error, n::kOverflow);
  // The outward walk has to begin at the start values again; going on from the inner end would
  // only retrace the pairs already tested.
  step = kInitialStep;
  zoom = 100.0;
  for (int presses = 1; presses <= kMostZoomOuts; ++presses) {
    step = times(step, 2.0);
    zoom = over(zoom, 2.0);
    ASSERT_EQ(zoom_of_step(step), zoom) << presses;
  }
  EXPECT_EQ(outcome_of([&] { return times(step, 2.0); }).error, n::kOverflow);
}

// A parameterised test runs only for the values listed here, so a further backend needs an entry
// to be covered.
INSTANTIATE_TEST_SUITE_P(Backends, PlaceZoomArithmetic,
                         ::testing::Values(numeric::Backend::native, numeric::Backend::software));

TEST(PlaceText, DescriptionSaysWhereInWords) {
  EXPECT_EQ(place_description(zoomed(9, -0.745, 0.1125, 120)),
            "The Mandelbrot set as the explorer Velmyr drew it: centre -0.745 + 0.1125i, zoom 51200 %, "
            "iteration limit 120. Open the picture with Velmyr to return to this place.");
  EXPECT_EQ(place_description(zoomed(-1, 0.25, -1.5, 15)),
            "The Mandelbrot set as the explorer Velmyr drew it: centre 0.25 - 1.5i, zoom 50 %, "
            "iteration limit 15. Open the picture with Velmyr to return to this place.");
}

}  // namespace
}  // namespace velmyr::explorer
