#pragma once

#include <string>
#include <string_view>

namespace velmyr::frontend::web {

// Console text as the PC's graphics-mode console of 40 x 25 cells shows it, as lines joined by LF:
// CR returns to the first column, LF starts a new line, every other byte is one character that wraps
// past the 40th column, and of more than 25 lines only the last 25 stay.
std::string console_layout(std::string_view text);

}  // namespace velmyr::frontend::web
