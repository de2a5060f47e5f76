#include "frontend/web/console_layout.h"

#include <vector>

namespace velmyr::frontend::web {

namespace {

constexpr std::size_t kColumns = 40;
constexpr std::size_t kRows = 25;

}  // namespace

std::string console_layout(std::string_view text) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (const char c : text) {
    if (c == '\r') {
      column = 0;
      continue;
    }
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (column == kColumns) {
      lines.emplace_back();
      column = 0;
    }
    std::string& line = lines.back();
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column++] = c;
  }
  const std::size_t first = lines.size() > kRows ? lines.size() - kRows : 0;
  std::string shown;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i != first) shown += '\n';
    shown += lines[i];
  }
  return shown;
}

}  // namespace velmyr::frontend::web
