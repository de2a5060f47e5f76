/*
 * Runs texts through read_held_place and checks that each gives either a view or the exact words
 * of a refusal. Accepted forms are written back with place_text and must all come out as the same
 * canonical text, so wrapping, blanks and percent escapes leave no trace in the result.
 */
#include "explorer/held_place.h"

#include <gtest/gtest.h>

#include <string>

namespace velmyr::explorer {
namespace {

// Zoom is 100 x 2^9 and step is 0.019999999552965164 / 2^9. The round trip compares text, so the
// digits must stay exactly as place_text writes them.
const std::string kSeahorse = "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=120";

// Every form a user may hold the place in: what the page's Copy link gives, what its address bar
// shows, a line copied from a terminal or a mail.
TEST(HeldPlace, EveryFormGivesThePlace) {
  // Only the first separators are escaped, so one text mixes %3D and %26 with plain = and &.
  const std::string escaped =
      "velmyr%3D1%26re%3D-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=120";
  const std::string forms[] = {
      kSeahorse,
      "#" + kSeahorse,
      "  " + kSeahorse + "\n",
      "\t#" + kSeahorse + " \r\n",
      "http://127.0.0.1:8000/#" + kSeahorse,
      "https://example.org/velmyr/index.html?VELMYR_THREADS=2#" + kSeahorse,
      " file:///home/user/velmyr/build/web/index.html#" + kSeahorse + "\n\n",
      "http://127.0.0.1:8000/#" + escaped,
      "#" + escaped,
  };
  for (const std::string& form : forms) {
    const PlaceReading reading = read_held_place(form);
    // ASSERT, because the next line dereferences the view.
    ASSERT_TRUE(reading.view) << form << ": " << reading.refusal;
    EXPECT_EQ(place_text(*reading.view), kSeahorse) << form;
  }
}

TEST(HeldPlace, Refusals) {
  const std::string no_place = "the address holds no place, which follows a # in a Velmyr link";
  const std::string not_a_place = "it is not a Velmyr place, which begins with velmyr=1&";
  struct Case {
    std::string text;
    // Empty when the text must be accepted.
    std::string refusal;
  };
  // The 201-character place also lacks the velmyr=1& start, so its case fixes that length is
  // reported first. The last two cases pad with leading blanks to 2000 and 2001 characters: the
  // limit counts blanks that are otherwise ignored.
  const Case cases[] = {
      {"", not_a_place},
      {" \n\t", not_a_place},
      {"http://127.0.0.1:8000/", no_place},
      {"http://127.0.0.1:8000/#", no_place},
      {"  https://example.org/velmyr/?VELMYR_THREADS=2\n", no_place},
      {"##" + kSeahorse, not_a_place},
      {"# " + kSeahorse, not_a_place},
      {"see #" + kSeahorse, not_a_place},
      {"127.0.0.1:8000/#" + kSeahorse, not_a_place},
      {kSeahorse + "#end", "limit=120#end is not a whole number from 1 to 254"},
      {"#velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=1%",
       "limit=1% is not a whole number from 1 to 254"},
      {"#velmyr=1&re=0%0A&im=0&zoom=100&step=0.019999999552965164&limit=15", "re=0? is not a decimal number"},
      {"velmyr=1&re=0 &im=0&zoom=100&step=0.019999999552965164&limit=15", "re=0  is not a decimal number"},
      {"http://x/#" + std::string(kPlaceTextMaxLength + 1, 'v'), "the place is longer than 200 characters"},
      {std::string(kHeldPlaceMaxLength - kSeahorse.size(), ' ') + kSeahorse, ""},
      {std::string(kHeldPlaceMaxLength + 1 - kSeahorse.size(), ' ') + kSeahorse,
       "the text is longer than 2000 characters"},
  };
  for (const Case& c : cases) {
    const PlaceReading reading = read_held_place(c.text);
    EXPECT_EQ(reading.refusal, c.refusal) << c.text;
    EXPECT_EQ(reading.view.has_value(), c.refusal.empty()) << c.text;
  }
}

}  // namespace
}  // namespace velmyr::explorer
