/*
 * Checks the one-line message that refusal_line builds from a subject, the refused text in quotes
 * and a reason, with a table of refused texts compared against complete expected lines.
 */
#include "frontend/web/refusal_line.h"

#include <gtest/gtest.h>

#include <string>

namespace velmyr::frontend::web {
namespace {

TEST(RefusalLine, QuotesWhatWasRefused) {
  struct Case {
    const char* what;
    std::string refused;
    std::string line;
  };
  // Exactly at the limit, so it is quoted in full; adding "bcd" goes three bytes over, and those
  // three give way to "...".
  const std::string whole(kQuotedBytes, 'a');
  // The control character row splits its literal after \x7f because a hex escape would otherwise
  // take the d as another digit.
  const Case cases[] = {
      {"a short text whole", "hello",
       "The place in the address \"hello\" cannot be opened: it is no place"},
      {"nothing", "", "The place in the address \"\" cannot be opened: it is no place"},
      {"the longest place whole", whole, "The place in the address \"" + whole + "\" cannot be opened: it is no place"},
      {"a longer text cut", whole + "bcd",
       "The place in the address \"" + whole + "...\" cannot be opened: it is no place"},
      {"control characters as ?", "a\nb\tc\x7f" "d",
       "The place in the address \"a?b?c?d\" cannot be opened: it is no place"},
      // "é" is two bytes, the second at the cut: the cut falls before the whole character.
      {"a cut between characters", std::string(kQuotedBytes - 1, 'a') + "\xC3\xA9z",
       "The place in the address \"" + std::string(kQuotedBytes - 1, 'a') + "...\" cannot be opened: it is no place"},
      {"characters beyond ASCII kept", "caf\xC3\xA9",
       "The place in the address \"caf\xC3\xA9\" cannot be opened: it is no place"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal_line("The place in the address", c.refused, "it is no place"), c.line) << c.what;
  }
}

}  // namespace
}  // namespace velmyr::frontend::web
