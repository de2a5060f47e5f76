#include "frontend/web/console_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace velmyr::frontend::web {
namespace {

TEST(ConsoleLayout, LinesOfTheConsoleGrid) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"nothing", "", ""},
      {"a report and the prompt", "\r\nOverflow\r\n\r\nHit any key", "\nOverflow\n\nHit any key"},
      {"CR returns to the first column and overwrites", "abcd\rXY", "XYcd"},
      {"LF alone keeps the column", "ab\ncd", "ab\n  cd"},
      {"the 41st character wraps", std::string(40, 'a') + "b", std::string(40, 'a') + "\nb"},
      {"exactly 40 characters stay on one line", std::string(40, 'a') + "\r\n", std::string(40, 'a') + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(console_layout(c.text), c.shown) << c.what;
}

TEST(ConsoleLayout, KeepsTheLastTwentyFiveLines) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  const std::string shown = console_layout(text);
  EXPECT_EQ(shown.substr(0, 8), "line 7\nl");
  EXPECT_EQ(shown.substr(shown.size() - 8), "line 30\n");
}

}  // namespace
}  // namespace velmyr::frontend::web
