#pragma once

#include <array>
#include <cstddef>

namespace velmyr::numeric {

// The longest string form of any kind: «-1.797693134862316D+308».
inline constexpr std::size_t kLongestNumberText = 23;

// A digit string d1..dn and the exponent e of its last digit: the magnitude is d1...dn * 10^e. The
// digits are decimal except for the five characters that stand for an infinity or a NaN ("1#INF").
struct DigitRecord {
  bool negative = false;
  std::array<char, 16> digits{};
  int count = 0;
  int exponent = 0;
};

// Drops trailing zeros, e growing by one for each; the lone digit of zero stays.
void drop_trailing_zeros(DigitRecord& record);

// Cuts the digit string to at most `precision` digits, rounding half up on the first dropped digit.
void round_digits(DigitRecord& record, int precision);

// Writes the string form (sign position and fixed or exponent notation) into `out` and returns its
// length. With a precision of at most 16 (and so at most 16 digits) that is at most kLongestNumberText.
std::size_t layout_number(const DigitRecord& record, int precision, char exponent_letter,
                          std::array<char, kLongestNumberText>& out);

}  // namespace velmyr::numeric
