// Every bit pattern has a text: well formed, no longer than its kind allows, and meaning the value.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "numeric/number_text.h"

namespace velmyr::numeric {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the shape of a real's string form; returns the text with the exponent letter made "e" so
// that strtod reads it, or an empty string after a failure.
std::string checked_real_form(const std::string& text, bool negative, std::size_t longest, char letter) {
  if (text.size() < 2 || text.size() > longest) {
    ADD_FAILURE() << "length " << text.size() << " of «" << text << "»";
    return {};
  }
  EXPECT_EQ(text[0], negative ? '-' : ' ') << "«" << text << "»";
  if (text == " 0") return text;
  std::size_t i = 1;
  const std::size_t letter_at = text.find(letter);
  std::string readable = text;
  if (letter_at != std::string::npos) {
    // d1[.d2...dn]L(+|-)dd[d], with no trailing zero in the digits.
    EXPECT_TRUE(is_digit(text[1]) && text[1] != '0') << "«" << text << "»";
    if (text[2] == '.') {
      EXPECT_GT(letter_at, 3u) << "«" << text << "»";
      for (i = 3; i < letter_at; ++i) EXPECT_TRUE(is_digit(text[i])) << "«" << text << "»";
      EXPECT_NE(text[letter_at - 1], '0') << "«" << text << "»";
    } else {
      EXPECT_EQ(letter_at, 2u) << "«" << text << "»";
    }
    const std::string exponent = text.substr(letter_at + 1);
    EXPECT_TRUE(exponent.size() == 3 || exponent.size() == 4) << "«" << text << "»";
    EXPECT_TRUE(exponent[0] == '+' || exponent[0] == '-') << "«" << text << "»";
    for (std::size_t j = 1; j < exponent.size(); ++j) {
      EXPECT_TRUE(is_digit(exponent[j])) << "«" << text << "»";
    }
    if (exponent.size() == 4) {
      EXPECT_NE(exponent[1], '0') << "«" << text << "»";
    }
    readable[letter_at] = 'e';
    return readable;
  }
  // Fixed: digits with at most one point, never a zero first, never a point last.
  EXPECT_NE(text[1], '0') << "«" << text << "»";
  EXPECT_NE(text.back(), '.') << "«" << text << "»";
  int points = 0;
  for (i = 1; i < text.size(); ++i) {
    if (text[i] == '.') {
      ++points;
    } else {
      EXPECT_TRUE(is_digit(text[i])) << "«" << text << "»";
    }
  }
  EXPECT_LE(points, 1) << "«" << text << "»";
  if (points == 1) {
    EXPECT_NE(text.back(), '0') << "«" << text << "»";
  }
  return readable;
}

bool is_special_text(const std::string& t) {
  return t == " 1.#INF" || t == "-1.#INF" || t == " 1.#NAN" || t == "-1.#NAN" || t == "-1.#IND";
}

TEST(NumberTextPatterns, EveryDoublePatternHasAWellFormedTextThatMeansIt) {
  std::mt19937_64 engine(0xB175u);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = engine();
    // A quarter of the patterns are subnormals, infinities or NaNs, which random bits seldom give.
    if (i % 8 == 1) bits &= 0x800FFFFFFFFFFFFFu;
    if (i % 8 == 2) bits |= 0x7FF0000000000000u;
    const double x = std::bit_cast<double>(bits);
    const std::string text = number_text(x);
    if (std::isnan(x) || std::isinf(x)) {
      EXPECT_TRUE(is_special_text(text)) << std::hex << bits << " «" << text << "»";
      EXPECT_EQ(text[0], (bits >> 63) != 0 ? '-' : ' ');
      continue;
    }
    const std::string readable = checked_real_form(text, x < 0, 23, 'D');
    if (readable.empty()) continue;
    // Sixteen digits cut with the addend: within 0.5002 of a unit of the 16th digit.
    // Read back with the widest type at hand, so that reading adds (almost) no error of its own.
    const long double back = std::strtold(readable.c_str(), nullptr);
    const long double tolerance = std::fabs(static_cast<long double>(x)) * 5.003e-16L;
    EXPECT_LE(std::fabs(back - x), tolerance) << std::hex << bits << " «" << text << "»";
  }
}

TEST(NumberTextPatterns, EverySinglePatternHasAWellFormedTextThatMeansIt) {
  std::mt19937 engine(0xF10Au);
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(engine());
    if (i % 8 == 1) bits &= 0x807FFFFFu;
    if (i % 8 == 2) bits |= 0x7F800000u;
    const float f = std::bit_cast<float>(bits);
    const std::string text = number_text(f);
    if (std::isnan(f) || std::isinf(f)) {
      EXPECT_TRUE(is_special_text(text)) << std::hex << bits << " «" << text << "»";
      EXPECT_EQ(text == "-1.#IND", bits == 0xFFC00000u) << std::hex << bits;
      continue;
    }
    const std::string readable = checked_real_form(text, f < 0, 13, 'E');
    if (readable.empty()) continue;
    const double x = static_cast<double>(f);
    const double back = std::strtod(readable.c_str(), nullptr);
    EXPECT_LE(std::fabs(back - x), std::fabs(x) * 5.0001e-7) << std::hex << bits << " «" << text << "»";
  }
}

TEST(NumberTextPatterns, IntegersMatchTheirDecimalDigits) {
  auto expected = [](std::int64_t v) { return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v); };
  for (int v = -32768; v <= 32767; ++v) {
    ASSERT_EQ(number_text(static_cast<std::int16_t>(v)), expected(v));
  }
  std::mt19937 engine(0x1327u);
  for (int i = 0; i < 100000; ++i) {
    const auto v = static_cast<std::int32_t>(engine() >> (engine() % 32));
    ASSERT_EQ(number_text(v), expected(v));
    ASSERT_EQ(number_text(static_cast<std::int32_t>(-v)), expected(-static_cast<std::int64_t>(v)));
  }
}

}  // namespace
}  // namespace velmyr::numeric
