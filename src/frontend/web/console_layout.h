#pragma once

#include <string>
#include <string_view>

namespace velmyr::frontend::web {

// Console text as the page shows it: the rows of the PC's console (console_rows) joined by LF.
std::string console_layout(std::string_view text);

}  // namespace velmyr::frontend::web
