#include "numeric/number_text.h"

#include <array>
#include <bit>
#include <cstring>

#include "numeric/bit_cast.h"
#include "numeric/digit_generation.h"
#include "numeric/digit_layout.h"

namespace velmyr::numeric {

namespace {

constexpr int kDoubleDigits = 16;
constexpr int kSingleDigits = 7;

// The digit record of a double: zero, an infinity or NaN, or the sixteen generated digits less
// their trailing zeros.
DigitRecord real_digits(double x) {
  const std::uint64_t bits = numeric::bit_cast<std::uint64_t>(x);
  DigitRecord record;
  record.negative = (bits >> 63) != 0;
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  if (magnitude == 0) {
    record.negative = false;
    record.digits[0] = '0';
    record.count = 1;
    return record;
  }
  constexpr std::uint64_t kExponentField = 0x7FF0000000000000u;
  if ((magnitude & kExponentField) == kExponentField) {
    // The invalid-operation NaN (sign and quiet bit only) is "indefinite".
    const char* text =
        magnitude == kExponentField ? "1#INF" : (bits == 0xFFF8000000000000u ? "1#IND" : "1#NAN");
    std::memcpy(record.digits.data(), text, 5);
    record.count = 5;
    record.exponent = -4;
    return record;
  }
  const SixteenDigits generated = generate_digits(numeric::bit_cast<double>(magnitude));
  record.digits = generated.digits;
  record.count = kDoubleDigits;
  record.exponent = generated.exponent - kDoubleDigits;
  drop_trailing_zeros(record);
  return record;
}

std::string real_text(double x, int precision, char exponent_letter) {
  DigitRecord record = real_digits(x);
  round_digits(record, precision);
  std::array<char, kLongestNumberText> out;
  return std::string(out.data(), layout_number(record, precision, exponent_letter, out));
}

// A single widened to a double, bit by bit for a NaN so that no conversion quiets or alters it.
double widen(float value) {
  const std::uint32_t bits = numeric::bit_cast<std::uint32_t>(value);
  if ((bits & 0x7F800000u) != 0x7F800000u) return static_cast<double>(value);
  const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
  const std::uint64_t fraction = static_cast<std::uint64_t>(bits & 0x007FFFFFu) << 29;
  return numeric::bit_cast<double>(sign | 0x7FF0000000000000u | fraction);
}

std::string integer_text(std::int32_t value) {
  // The magnitude in 32 bits, so that the most negative value has one too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::array<char, 11> out;
  std::size_t start = out.size();
  do {
    out[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  out[--start] = value < 0 ? '-' : ' ';
  return std::string(out.data() + start, out.size() - start);
}

}  // namespace

std::string number_text(double value) { return real_text(value, kDoubleDigits, 'D'); }
std::string number_text(float value) { return real_text(widen(value), kSingleDigits, 'E'); }
std::string number_text(std::int16_t value) { return integer_text(value); }
std::string number_text(std::int32_t value) { return integer_text(value); }

}  // namespace velmyr::numeric
