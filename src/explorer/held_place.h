#pragma once

#include <string_view>

#include "explorer/place_text.h"

namespace velmyr::explorer {

// A held text may be this long at most: a page address with a place, and room to spare.
inline constexpr std::size_t kHeldPlaceMaxLength = 2000;

// The place in a text as a user holds it: the place itself, the page's fragment ("#velmyr=1&..."),
// or a whole page address ("http://127.0.0.1:8000/#velmyr=1&..."), with blanks around any of them.
// A fragment's %XX escapes stand for their bytes, as the browser's address bar may show them.
PlaceReading read_held_place(std::string_view text);

}  // namespace velmyr::explorer
