#pragma once

#include <string>

#include "screen/indexed_screen.h"

namespace velmyr::frontend {

// Saves the whole 320 x 200 screen as an 8-bit indexed PNG with the current palette, in the current
// directory, under the first free name velmyr-0001.png .. velmyr-9999.png; an existing file is never
// replaced. Returns the file name, or an empty string when nothing could be saved (the caller tells
// the user; no run-time error is raised for a screenshot).
std::string save_screenshot(const screen::ScreenState& screen);

}  // namespace velmyr::frontend
