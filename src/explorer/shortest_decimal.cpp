#include "explorer/shortest_decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmyr::explorer {

std::string shortest_decimal(double value) {
#if defined(__cpp_lib_to_chars)
  // Room for the longest shortest form, "-2.2250738585072014e-308".
  std::array<char, 32> buffer{};
  char* const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return std::string(buffer.data(), end);
#else
  return shortest_decimal_by_search(value);
#endif
}

std::string shortest_decimal_by_search(double value) {
  // The fewest significant digits that read back as the value, from the C library's correctly
  // rounded conversions ("d.ddde+XX"). 17 always do, and a count that does is followed by counts that
  // do, so the fewest is found by halving the range.
  std::array<char, 40> buffer{};
  auto write = [&](int digits) { std::snprintf(buffer.data(), buffer.size(), "%.*e", digits - 1, value); };
  int fewest = 17;
  for (int low = 1; low < fewest;) {
    const int mid = (low + fewest) / 2;
    write(mid);
    if (std::strtod(buffer.data(), nullptr) == value) {
      fewest = mid;
    } else {
      low = mid + 1;
    }
  }
  write(fewest);
  const std::string e_form(buffer.data());
  const bool negative = e_form[0] == '-';
  const std::size_t e_at = e_form.find('e');
  std::string significant;
  for (std::size_t i = negative ? 1 : 0; i < e_at; ++i)
    if (e_form[i] != '.') significant += e_form[i];
  const int exponent = std::atoi(e_form.c_str() + e_at + 1);
  const int count = static_cast<int>(significant.size());

  // Both layouts, the shorter kept and the plain one on a tie: "0.00125" and "1.25e-08", "51200" and
  // "1e+300".
  std::string scientific = significant.substr(0, 1);
  if (count > 1) scientific += "." + significant.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  scientific +=
      std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  std::string plain;
  if (exponent < 0) {
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
  } else if (exponent + 1 >= count) {
    // A whole number: all its digits, exact, as the plain layout of the same value has them; only
    // when they are few enough to be kept (the buffer holds them then).
    if (static_cast<std::size_t>(exponent) + 1 > scientific.size()) return (negative ? "-" : "") + scientific;
    std::snprintf(buffer.data(), buffer.size(), "%.0f", std::fabs(value));
    plain = buffer.data();
  } else {
    plain = significant.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            significant.substr(static_cast<std::size_t>(exponent + 1));
  }
  return (negative ? "-" : "") + (plain.size() <= scientific.size() ? plain : scientific);
}

}  // namespace velmyr::explorer
