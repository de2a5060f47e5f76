/*
 * Lays console text out in rows by moving a column along the last row, then trims the result.
 */
#include "frontend/shared/console_text_layout.h"

#include <cstddef>

namespace velmyr::frontend {

std::vector<std::string> console_rows(std::string_view text) {
  std::vector<std::string> rows(1);
  std::size_t column = 0;
  for (char c : text) {
    if (c == '\r') {
      column = 0;
      continue;
    }
    if (c == '\n') {
      // The column is kept: "ab", LF, "c" puts c in the third column, after two spaces.
      rows.emplace_back();
      continue;
    }
    if (column == kConsoleColumns) {
      rows.emplace_back();
      column = 0;
    }
    std::string& row = rows.back();
    if (row.size() <= column) row.resize(column + 1, ' ');
    row[column++] = c;
  }
  // Done before empty rows are dropped, so those at the end count towards the 25.
  if (rows.size() > kConsoleRows) rows.erase(rows.begin(), rows.end() - kConsoleRows);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace velmyr::frontend
