#pragma once

#include <string>

#include "explorer/place_text.h"

namespace velmyr::frontend {

// The place in the saved picture at `path`, or why there is none: the file is missing, unreadable,
// a directory, or not a PNG with a good place (explorer::read_place_png). Reads at most one byte more
// than a saved picture can hold.
explorer::PlaceReading read_place_file(const std::string& path);

}  // namespace velmyr::frontend
