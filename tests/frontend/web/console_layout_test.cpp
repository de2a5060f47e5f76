#include "frontend/web/console_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace velmyr::frontend::web {
namespace {

// The page shows the console's rows (tested with console_rows) as lines joined by LF.
TEST(ConsoleLayout, TheConsoleRowsJoinedByLineFeeds) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"nothing", "", ""},
      {"a report and the prompt", "\r\nOverflow\r\n\r\nHit any key", "\nOverflow\n\nHit any key"},
      {"the empty row after the last line is not shown", "\r\nOverflow\r\n", "\nOverflow"},
      {"the 41st character wraps", std::string(40, 'a') + "b", std::string(40, 'a') + "\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(console_layout(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace velmyr::frontend::web
