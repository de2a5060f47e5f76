#pragma once

#include <string>

#include "explorer/place_text.h"

namespace velmyr::frontend {

// The place in the saved picture or poster at `path`, or why there is none: the file is missing,
// unreadable, a directory, larger than a poster can be, or not a PNG with a good place
// (explorer::read_place_png).
explorer::PlaceReading read_place_file(const std::string& path);

}  // namespace velmyr::frontend
