#pragma once

#include <string>

namespace velmyr::explorer {

// The shortest decimal that reads back as `value` (the form of a place's numbers): the standard
// library's shortest form (to_chars), the fewest significant digits in the shorter of the plain and
// the exponent layouts, the plain one on a tie.
std::string shortest_decimal(double value);

// The same text found by a search over the C library's correctly rounded conversions, for a standard
// library without a floating-point to_chars (the page's).
std::string shortest_decimal_by_search(double value);

}  // namespace velmyr::explorer
