/*
 * Joins the rows from console_rows with LF between them only: two rows give one LF, and no rows
 * give an empty string.
 */
#include "frontend/web/console_layout.h"

#include "frontend/shared/console_text_layout.h"

namespace velmyr::frontend::web {

std::string console_layout(std::string_view text) {
  const std::vector<std::string> rows = console_rows(text);
  std::string shown;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i != 0) shown += '\n';
    shown += rows[i];
  }
  return shown;
}

}  // namespace velmyr::frontend::web
