// Plain binary64 arithmetic outside the working format (the tests' generators, the front ends'
// scaling, the explorer's few plain doubles) rounds each operation once to binary64, on every
// processor: on 32-bit x86 the build takes SSE2 for it, since the x87 would keep excess precision.

#include <gtest/gtest.h>

#include <cfloat>

namespace velmyr {
namespace {

TEST(PlainBinary64, EachOperationRoundsOnceToBinary64) {
  EXPECT_EQ(FLT_EVAL_METHOD, 0);
  // Operands read afresh, so that the compiler folds nothing.
  volatile double one = 1.0, half_unit = 0x1p-53, tiny = 0x1p-60;
  // 1 + 2^-53 is a tie that rounds to 1; kept in extended precision, adding 2^-60 would round the
  // sum up to 1 + 2^-52 instead.
  EXPECT_EQ(one + half_unit + tiny, 1.0);
}

}  // namespace
}  // namespace velmyr
