/*
 * Finds the code page byte for a Unicode character: printable ASCII passes straight through, and
 * the rest is searched for in a table whose position gives the byte.
 */
#include "frontend/shared/code_page_437.h"

#include <array>

namespace velmyr::frontend {

namespace {

// Bytes 80h..FFh, sixteen to a line.
constexpr std::array<char32_t, 128> kUpperHalf = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

}  // namespace

std::optional<std::uint8_t> code_page_437_byte(char32_t character) {
  if (character >= 0x20 && character <= 0x7E) return static_cast<std::uint8_t>(character);
  // The no-break space A0h is the table's lowest character, so control characters, 7Fh and
  // 80h..9Fh need no search.
  if (character < 0xA0) return std::nullopt;
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    // ß stands at index 97, which gives 80h + 61h = E1h.
    if (kUpperHalf[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  // Only exact matches count: the Greek β gets nothing, although ß looks like it.
  return std::nullopt;
}

}  // namespace velmyr::frontend
