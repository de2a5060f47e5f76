#include "frontend/shared/console_text_layout.h"

#include <algorithm>
#include <cstddef>

namespace velmyr::frontend {

std::vector<std::string> lay_out_console_text(std::string_view text, int columns, int rows) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  for (char c : text) {
    if (c == '\r') {
      column = 0;
      continue;
    }
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (column == width) {
      lines.emplace_back();
      column = 0;
    }
    std::string& line = lines.back();
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column++] = c;
  }
  const auto keep = static_cast<std::size_t>(std::max(rows, 1));
  if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
  return lines;
}

}  // namespace velmyr::frontend
