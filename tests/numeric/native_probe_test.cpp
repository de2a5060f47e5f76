// The start-up probe that decides whether the processor's double-extended arithmetic is trusted.

#include "numeric/native_probe.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/real_arithmetic.h"

namespace velmyr::numeric {
namespace {

ProbeResults expected_results() {
  ProbeResults results;
  for (std::size_t i = 0; i < kProbeCases; ++i) results[i] = kNativeProbe[i].expected;
  return results;
}

// The expected results are the software backend's, so they hold independently of this host.
TEST(NativeProbe, ExpectedResultsAreTheSoftwareBackends) {
  for (std::size_t i = 0; i < kProbeCases; ++i) {
    const ProbeCase& c = kNativeProbe[i];
    FaultFlags flags;
    Working r{};
    switch (c.operation) {
      case ProbeOperation::add:
        r = soft::add(flags, c.a, c.b);
        break;
      case ProbeOperation::multiply:
        r = soft::multiply(flags, c.a, c.b);
        break;
      case ProbeOperation::divide:
        r = soft::divide(flags, c.a, c.b);
        break;
    }
    EXPECT_EQ(r, c.expected) << "case " << i;
    EXPECT_FALSE(flags.any()) << "case " << i;
  }
}

TEST(NativeProbe, ThisProcessorGivesTheExpectedResults) {
#if VELMYR_HAVE_NATIVE_EXTENDED
  load_arithmetic_settings();
  EXPECT_TRUE(native_settings_in_force());
  const ProbeResults got = run_native_probe();
  for (std::size_t i = 0; i < kProbeCases; ++i) EXPECT_EQ(got[i], kNativeProbe[i].expected) << "case " << i;
#else
  GTEST_SKIP() << "no double-extended type on this host";
#endif
}

#if VELMYR_HAVE_NATIVE_EXTENDED
// Runs the probe with the x87 control word `control` in force, then puts the start settings back.
ProbeResults probe_with_control_word(std::uint16_t control) {
  load_arithmetic_settings();
  __asm__ volatile("fldcw %0" : : "m"(control));
  const ProbeResults results = run_native_probe();
  load_arithmetic_settings();
  return results;
}
#endif

// The same processor set to round to 53 bits, or toward zero, fails the probe: its answers are
// computed at run time, not folded by the compiler.
TEST(NativeProbe, ThisProcessorFailsItWithOtherSettings) {
#if VELMYR_HAVE_NATIVE_EXTENDED
  struct Row {
    const char* setting;
    std::uint16_t control;  // every exception masked
  };
  const Row rows[] = {
      {"53-bit precision", 0x027F}, {"24-bit precision", 0x007F}, {"toward zero", 0x0F7F},
      {"upward", 0x0B7F},           {"downward", 0x077F},
  };
  for (const Row& row : rows) EXPECT_FALSE(probe_agrees(probe_with_control_word(row.control))) << row.setting;
  EXPECT_TRUE(probe_agrees(probe_with_control_word(0x037F)));
#else
  GTEST_SKIP() << "no double-extended type on this host";
#endif
}

// A processor that differs in any one result, in any of the ways a faulty or emulated x87 rounds, is
// not trusted; nor one whose settings did not read back, nor one on a run that asks for software.
TEST(NativeProbe, AnyDifferenceChoosesTheSoftwareBackend) {
  EXPECT_EQ(choose_backend(false, true, expected_results()), Backend::native);
  EXPECT_EQ(choose_backend(true, true, expected_results()), Backend::software);
  EXPECT_EQ(choose_backend(false, false, expected_results()), Backend::software);

  struct Row {
    const char* fault;
    std::size_t case_index;
    Working result;
  };
  constexpr std::uint16_t kOne = kExponentBias;
  const Row rows[] = {
      {"sum rounded to 53 bits", 0, {kIntegerBit, kOne}},
      {"sum with a wrong exponent", 0, {kIntegerBit | 1, kOne + 1}},
      {"tie rounded half up", 1, {kIntegerBit | 1, kOne}},
      {"tie truncated", 2, {kIntegerBit | 1, kOne}},
      {"tie rounded to 53 bits", 2, {kIntegerBit, kOne}},
      {"product truncated", 3, {0x8888888888888888u, kOne - 1}},
      {"product rounded to 53 bits", 3, {0x8888888888889000u, kOne - 1}},
      {"product with the wrong sign", 3, {0x8888888888888889u, 0x8000 | (kOne - 1)}},
      {"quotient truncated", 4, {0xAAAAAAAAAAAAAAAAu, kOne - 2}},
      {"quotient rounded to 53 bits", 4, {0xAAAAAAAAAAAAA800u, kOne - 2}},
      {"quotient a NaN", 4, {0xC000000000000000u, 0xFFFF}},
  };
  for (const Row& row : rows) {
    ProbeResults results = expected_results();
    ASSERT_NE(results[row.case_index], row.result) << row.fault;
    results[row.case_index] = row.result;
    EXPECT_FALSE(probe_agrees(results)) << row.fault;
    EXPECT_EQ(choose_backend(false, true, results), Backend::software) << row.fault;
  }

  // A whole processor that rounds every result to 53 bits (as an x87 emulated with binary64 does).
  ProbeResults binary64_processor;
  for (std::size_t i = 0; i < kProbeCases; ++i) {
    FaultFlags flags;
    binary64_processor[i] =
        soft::load_binary64(std::bit_cast<double>(soft::store_binary64(flags, kNativeProbe[i].expected)));
  }
  EXPECT_EQ(choose_backend(false, true, binary64_processor), Backend::software);
}

}  // namespace
}  // namespace velmyr::numeric
