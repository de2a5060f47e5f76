/*
 * Builds the line by plain joining; only the refused text is cut and has its control characters
 * replaced, while the other two parts go in unchanged.
 */
#include "frontend/web/refusal_line.h"

namespace velmyr::frontend::web {

namespace {

bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string quoted(std::string_view text) {
  std::size_t end = text.size();
  const bool cut = end > kQuotedBytes;
  if (cut) {
    // text[end] is the first byte dropped; while it continues a character, the cut moves back to
    // that character's lead byte, dropping it whole.
    end = kQuotedBytes;
    while (end > 0 && continues_a_character(text[end])) --end;
  }
  std::string out = "\"";
  for (std::size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : text[i]);
  }
  if (cut) out += "...";
  out.push_back('"');
  return out;
}

}  // namespace

std::string refusal_line(std::string_view what, std::string_view refused, std::string_view why) {
  std::string line(what);
  line += ' ';
  line += quoted(refused);
  line += " cannot be opened: ";
  line += why;
  return line;
}

}  // namespace velmyr::frontend::web
