/*
 * Checks the exact text number_text gives for doubles, floats, and 16-bit and 32-bit integers,
 * with one table of value and expected string per type. The static type of the argument picks the
 * format: doubles keep up to sixteen digits and write exponents with D, floats keep up to seven
 * and write E, and integers print in full. The tests share no state, and a mismatch does not stop
 * the rows after it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric/number_text.h"

namespace velmyr::numeric {
namespace {

// The text's first character is the sign position: a space, or a minus for negative values. Both
// zeros take the space.
struct DoubleCase {
  double value;
  const char* text;
};

// Sets a NaN's sign and payload exactly, which the expected text depends on: 0xFFF8000000000000
// gives -1.#IND, but one more payload bit gives -1.#NAN.
double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
float single_from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Plain notation holds while the digits fit sixteen places, otherwise the D form is used.
// 100/262144 is .0003814697265625, exactly sixteen places; half of that needs seventeen and
// becomes 1.9073486328125D-04.
TEST(NumberText, DoubleTable) {
  const std::vector<DoubleCase> cases = {
      // Worked examples.
      {0.0, " 0"},
      {100.0, " 100"},
      {50.0, " 50"},
      {12.5, " 12.5"},
      {0.78125, " .78125"},
      {100.0 / 8192.0, " .01220703125"},
      {100.0 / 16384.0, " .006103515625"},
      {100.0 * 140737488355328.0, " 1.40737488355328D+16"},
      {static_cast<double>(0.02f), " 1.999999955296516D-02"},
      {-static_cast<double>(0.02f), "-1.999999955296516D-02"},
      {2.0 * static_cast<double>(0.02f), " 3.999999910593033D-02"},
      {0.00001, " .00001"},
      {100.0 * 1048576.0, " 104857600"},
      {100.0 * 70368744177664.0, " 7036874417766400"},
      {100.0 / 262144.0, " .0003814697265625"},
      {100.0 / 524288.0, " 1.9073486328125D-04"},
      // Zero, small values and the sign position.
      {-0.0, " 0"},
      {1.0, " 1"},
      {-0.5, "-.5"},
      {0.1, " .1"},
      {-1.0, "-1"},
      // Sixteen digits before or after the point, and one more.
      {9999999999999998.0, " 9999999999999998"},
      {1e16, " 1D+16"},
      {1e15, " 1000000000000000"},
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {1.5e-16, " 1.5D-16"},
      {5e-6, " .000005"},
      {1.5e-17, " 1.5D-17"},
      // An exact half in the 17th place is dropped.
      {1000000000000000.5, " 1000000000000000"},
      // Nothing carries from the 17th digits 1 and 2.
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},
      // Extremes: three-digit exponents.
      {std::numeric_limits<double>::max(), " 1.797693134862316D+308"},
      {-std::numeric_limits<double>::max(), "-1.797693134862316D+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
      {1e100, " 1D+100"},
      {1e-100, " 1D-100"},
      {1e99, " 1D+99"},
      // Infinities and NaNs.
      {std::numeric_limits<double>::infinity(), " 1.#INF"},
      {-std::numeric_limits<double>::infinity(), "-1.#INF"},
      {from_bits(0x7FF8000000000000u), " 1.#NAN"},
      {from_bits(0xFFF8000000000000u), "-1.#IND"},
      {from_bits(0xFFF8000000000001u), "-1.#NAN"},
      {from_bits(0x7FF0000000000001u), " 1.#NAN"},
      {from_bits(0xFFFFFFFFFFFFFFFFu), "-1.#NAN"},
  };
  // The streamed value has only six significant digits, so 9999999999999998 and 1e16 both show as
  // 1e+16; tell such rows apart by their expected text.
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(number_text(c.value), c.text) << "value " << c.value;
  }
}

// The field must stay float: widened to double, 0.02f would print as 1.999999955296516D-02 instead
// of .02.
struct SingleCase {
  float value;
  const char* text;
};

// The limit here is seven places: 1e-7 stays plain and 1e-8 does not. 99999997952 is
// 9.9999997952E+10, so rounding to seven digits carries through every 9 and gives 1E+11.
TEST(NumberText, SingleTable) {
  const std::vector<SingleCase> cases = {
      {0.02f, " .02"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {9999999.0f, " 9999999"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {-1.5f, "-1.5"},
      {0.1f, " .1"},
      // Every kept digit a 9 that overflows: the digit string becomes "1".
      {0.01f, " .01"},
      {99999997952.0f, " 1E+11"},
      {123456.74f, " 123456.7"},
      {123456.76f, " 123456.8"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {-std::numeric_limits<float>::max(), "-3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {std::numeric_limits<float>::infinity(), " 1.#INF"},
      {-std::numeric_limits<float>::infinity(), "-1.#INF"},
      {single_from_bits(0x7FC00000u), " 1.#NAN"},
      {single_from_bits(0xFFC00000u), "-1.#IND"},
      {single_from_bits(0xFF800001u), "-1.#NAN"},
  };
  for (const SingleCase& c : cases) {
    EXPECT_EQ(number_text(c.value), c.text) << "value " << c.value;
  }
}

// No exponent form appears at any size: 2147483647 keeps all ten digits, where a float switches to
// E at eight.
TEST(NumberText, IntegerTable) {
  struct Case16 {
    std::int16_t value;
    const char* text;
  };
  const std::vector<Case16> cases16 = {
      {15, " 15"}, {254, " 254"}, {-1, "-1"}, {0, " 0"}, {-32768, "-32768"}, {32767, " 32767"}, {10, " 10"},
  };
  for (const Case16& c : cases16) EXPECT_EQ(number_text(c.value), c.text) << "value " << c.value;

  struct Case32 {
    std::int32_t value;
    const char* text;
  };
  // The minimum's magnitude, 2147483648, does not fit in int32_t, so this row catches a conversion
  // that negates the value in its own type first.
  const std::vector<Case32> cases32 = {
      {0, " 0"},
      {-32768, "-32768"},
      {1000000, " 1000000"},
      {std::numeric_limits<std::int32_t>::max(), " 2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const Case32& c : cases32) EXPECT_EQ(number_text(c.value), c.text) << "value " << c.value;
}

}  // namespace
}  // namespace velmyr::numeric
