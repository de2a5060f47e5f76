#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmyr::frontend {

// Console text as a terminal of `columns` x `rows` cells shows it: CR returns to the first column,
// LF starts a new line, every other byte is one character that wraps past the last column, and when
// there are more lines than rows the top ones scroll away.
std::vector<std::string> lay_out_console_text(std::string_view text, int columns, int rows);

}  // namespace velmyr::frontend
