#pragma once

#include <string>
#include <string_view>

#include "explorer/place_text.h"

namespace velmyr::frontend::web {

// The most bytes of a refused text that its line quotes, those of the longest place, so that a
// place can be read whole and corrected; a longer text is cut, and "..." says so.
inline constexpr std::size_t kQuotedBytes = explorer::kPlaceTextMaxLength;

// The page's one line about something it cannot open: what it is, the refused text in quotes, and
// why, as in
//   The place in the address "velmyr=1&re=x" cannot be opened: re=x is not a number
// Control characters in the quote show as "?"; a cut falls between two UTF-8 characters.
std::string refusal_line(std::string_view what, std::string_view refused, std::string_view why);

}  // namespace velmyr::frontend::web
