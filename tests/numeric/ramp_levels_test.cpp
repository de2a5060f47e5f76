#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "numeric/arithmetic_test_support.h"
#include "numeric/real_arithmetic.h"
#include "support/backends.h"

namespace velmyr::numeric {
namespace {

// The blue levels of the palette ramp, 63 / L x i truncated, for every limit L, against the integer
// rule floor(63 i / L): the working precision makes exactly the top entry of 36 limits one lower.
template <class B>
class PaletteLevels : public testing::ArithmeticTest {};

TYPED_TEST_SUITE(PaletteLevels, testing::BackendTypes);

using Entry = std::pair<int, int>;  // (limit, entry index)

const std::set<Entry>& top_entries_one_lower() {
  static const std::set<Entry> entries = [] {
    std::set<Entry> s;
    for (int limit :
         {11,  15,  22,  27,  30,  44,  53,  54,  60,  69,  75,  81,  87,  88,  89,  106, 108, 115,
          120, 121, 125, 138, 145, 150, 162, 174, 176, 178, 195, 212, 216, 221, 230, 240, 242, 250}) {
      s.insert({limit, limit});
    }
    return s;
  }();
  return entries;
}

TYPED_TEST(PaletteLevels, EqualTheIntegerRuleExceptTheTopEntryOf36Limits) {
  using B = TypeParam;
  std::set<Entry> lower;
  for (std::int16_t limit = 1; limit <= 254; ++limit) {
    int next_index = 0;
    counted_real_loop<B>(B::to_real(limit), [&](double i) {
      const auto p = B::mul(B::div(B::load(63.0), B::to_real(limit)), B::load(i));
      const std::int32_t blue = B::round_to_int32(B::truncate_real(p));
      const std::int16_t index = B::round_to_int16(B::load(i));
      EXPECT_EQ(index, next_index++);
      const int exact = 63 * index / limit;
      if (blue != exact) {
        EXPECT_EQ(blue, exact - 1) << "limit " << limit << " entry " << index;
        lower.insert({limit, index});
      }
    });
    EXPECT_EQ(next_index, limit + 1);  // the loop ran over entries 0..limit
  }
  EXPECT_EQ(lower, top_entries_one_lower());
}

// Plain binary64 arithmetic gives another set, so the ramp really depends on the working format.
TEST(PaletteLevelsInBinary64, DifferFromTheWorkingFormat) {
  std::set<Entry> lower;
  for (int limit = 1; limit <= 254; ++limit) {
    for (int i = 0; i <= limit; ++i) {
      const volatile double q = 63.0 / limit;
      const volatile double p = q * i;
      if (static_cast<int>(std::trunc(p)) != 63 * i / limit) lower.insert({limit, i});
    }
  }
  EXPECT_EQ(lower.size(), 42u);
  EXPECT_TRUE(lower.count({13, 13}) == 1 && lower.count({26, 26}) == 1);
  EXPECT_TRUE(std::any_of(lower.begin(), lower.end(), [](const Entry& e) { return e.second < e.first; }));
}

}  // namespace
}  // namespace velmyr::numeric
