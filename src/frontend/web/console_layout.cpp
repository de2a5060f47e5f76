#include "frontend/web/console_layout.h"

#include "frontend/shared/console_text_layout.h"

namespace velmyr::frontend::web {

std::string console_layout(std::string_view text) {
  // The PC's graphics-mode console: 40 x 25 cells.
  const std::vector<std::string> lines = lay_out_console_text(text, 40, 25);
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) shown += '\n';
    shown += lines[i];
  }
  return shown;
}

}  // namespace velmyr::frontend::web
