/*
 * Shortens a number's digit string and turns it into text. Each digit removed from the end raises
 * the exponent by one, so the remaining digits keep their place value. Layout neither rounds nor
 * strips zeros, so the record must already hold exactly the digits to print.
 */
#include "numeric/digit_layout.h"

namespace velmyr::numeric {

void drop_trailing_zeros(DigitRecord& record) {
  while (record.count > 1 && record.digits[static_cast<std::size_t>(record.count - 1)] == '0') {
    --record.count;
    ++record.exponent;
  }
}

void round_digits(DigitRecord& record, int precision) {
  if (record.count <= precision) return;
  // This digit alone decides: 1249 cut to two digits becomes 12, whatever follows the 4.
  const bool carry = record.digits[static_cast<std::size_t>(precision)] >= '5';
  record.exponent += record.count - precision;
  record.count = precision;
  if (carry) {
    // A 9 that overflows is dropped and the carry moves to the digit before it.
    while (record.count > 0 && record.digits[static_cast<std::size_t>(record.count - 1)] == '9') {
      --record.count;
      ++record.exponent;
    }
    // Every kept digit was a 9: 9996 at precision 3 leaves no digits and exponent 4, so a lone 1
    // gives 10000.
    if (record.count == 0) {
      record.digits[0] = '1';
      record.count = 1;
    } else {
      ++record.digits[static_cast<std::size_t>(record.count - 1)];
    }
  }
  drop_trailing_zeros(record);
}

std::size_t layout_number(const DigitRecord& record, int precision, char exponent_letter,
                          std::array<char, kLongestNumberText>& out) {
  const int n = record.count;
  const int e = record.exponent;
  const char* digits = record.digits.data();
  std::size_t length = 0;
  auto put = [&](char c) { out[length++] = c; };
  auto put_digits = [&](int from, int to) {
    for (int i = from; i < to; ++i) put(digits[i]);
  };

  put(record.negative ? '-' : ' ');
  // e + n places the point: 125 prints as 1.25 for e = -2 and .00125 for e = -5.
  if (e >= -precision && e + n <= precision) {
    if (e >= 0) {
      put_digits(0, n);
      for (int i = 0; i < e; ++i) put('0');
    } else if (e + n > 0) {
      put_digits(0, e + n);
      put('.');
      put_digits(e + n, n);
    } else {
      put('.');
      for (int i = 0; i < -(e + n); ++i) put('0');
      put_digits(0, n);
    }
    return length;
  }

  put(digits[0]);
  if (n > 1) {
    put('.');
    put_digits(1, n);
  }
  put(exponent_letter);
  // The point follows the first digit, so the exponent is that digit's: 125 with e = 7 ends in
  // +09.
  int t = e + n - 1;
  put(t >= 0 ? '+' : '-');
  if (t < 0) t = -t;
  if (t >= 100) put(static_cast<char>('0' + t / 100));
  put(static_cast<char>('0' + t / 10 % 10));
  put(static_cast<char>('0' + t % 10));
  return length;
}

}  // namespace velmyr::numeric
