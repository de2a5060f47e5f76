#pragma once

#include <cstdint>
#include <optional>

namespace velmyr::frontend {

// The byte of the PC's code page 437 that shows a Unicode character typed on the user's layout:
// printable ASCII (20h..7Eh) as itself, the code page's upper half (80h..FFh) from its characters;
// nothing for control characters and characters the code page lacks.
std::optional<std::uint8_t> code_page_437_byte(char32_t character);

}  // namespace velmyr::frontend
