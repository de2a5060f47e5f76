#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmyr::frontend {

// The PC's graphics-mode console, which every front end draws over the screen from its top-left
// corner: 40 x 25 cells of 8 x 8 pixels, the whole 320 x 200 screen.
inline constexpr int kConsoleColumns = 40;
inline constexpr int kConsoleRows = 25;
inline constexpr int kConsoleCellPixels = 8;

// Console text as that console shows it, row by row: CR returns to the first column, LF starts a
// new row, every other byte is one character that wraps past the 40th column, and of more than 25
// rows only the last 25 stay. Empty rows at the end show nothing and are left out, so text without
// a character shows no row at all.
std::vector<std::string> console_rows(std::string_view text);

}  // namespace velmyr::frontend
