#pragma once

#include <cstdint>
#include <string>

namespace velmyr::numeric {

// The string form of a number: a sign position (a space, or "-" for a negative value), then the
// digits. Reals show at most 16 significant digits for a double and 7 for a single, never a zero
// before the point, and switch to exponent notation ("D" for a double, "E" for a single) when fixed
// notation would need more than that many digit positions before or after the point. Infinities and
// NaNs read «1.#INF», «1.#NAN» and «1.#IND». Never fails; the printed form adds one space.
std::string number_text(double value);
std::string number_text(float value);
std::string number_text(std::int16_t value);
std::string number_text(std::int32_t value);

}  // namespace velmyr::numeric
