/*
 * Replays scripted key presses and text through KeyInput and compares the events that reach the
 * type-ahead with the expected ones. SDL reports a press and the text it produces as two separate
 * inputs, so the order of the steps matters: a typing key gives its event when its text arrives, a
 * command key at once. The last test checks Utf8Reader alone, including how it replaces malformed
 * bytes.
 */
#include "frontend/sdl/sdl_key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "screen/key_polling.h"
#include "support/whole_program.h"

namespace velmyr::frontend {
namespace {

using screen::KeyEvent;

// One press as SDL reports it: physical position, layout key and modifier state. Unmodified
// presses can leave out mods.
struct Down {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t mods = KMOD_NONE;
};
// Text as SDL delivers it, in UTF-8; one step may hold several characters or a broken sequence.
struct Text {
  std::string utf8;
};
using Step = std::variant<Down, Text>;

// The events as the explorer's type-ahead takes them.
std::vector<KeyEvent> feed(const std::vector<Step>& steps) {
  // Declared before the program that is built on it, so it is destroyed after it. Both are new for
  // each call, which keeps cases from sharing queued keys.
  velmyr::testing::HeadlessFrontEnd headless;
  const auto program = velmyr::testing::fresh_run(headless);
  KeyInput input;
  for (const Step& step : steps) {
    if (const Down* d = std::get_if<Down>(&step)) {
      SDL_Keysym k{};
      k.scancode = d->scancode;
      k.sym = d->keycode;
      k.mod = d->mods;
      // A press gives at most one event. An empty result means either that its text is still
      // awaited or that the key gives nothing.
      if (const std::optional<KeyEvent> e = input.key_down(k))
        screen::push_key_event(program->machine.keyboard, *e);
    } else {
      // One text can give several events: "ab" without a press queues 'a' and 'b', both with scan
      // code 0.
      for (const KeyEvent& e : input.text_input(std::get<Text>(step).utf8))
        screen::push_key_event(program->machine.keyboard, e);
    }
  }
  std::vector<KeyEvent> queued;
  // Draining starts only after the last step, so a long script meets the type-ahead's limit.
  while (screen::key_event_waiting(program->machine.keyboard))
    queued.push_back(screen::take_input_event(program->machine.keyboard).key);
  return queued;
}

const Down kShiftDown{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT};
const Down kAltDown{SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT};

TEST(KeyInput, PairsPressesWithTheirText) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<KeyEvent> queued;
  };
  // Expected events are {char_code, scan_code}. The character comes from the text and the scan
  // code from the physical key, so ê typed with a dead key gives its code page value 0x88 with
  // 0x12, the scan code of E.
  const Case cases[] = {
      {"a letter", {Down{SDL_SCANCODE_A, 'a'}, Text{"a"}}, {{'a', 0x1E}}},
      {"US plus: Shift, =, then the text +",
       {kShiftDown, Down{SDL_SCANCODE_EQUALS, '=', KMOD_LSHIFT}, Text{"+"}},
       {{'+', 0x0D}}},
      {"German plus key", {Down{SDL_SCANCODE_RIGHTBRACKET, '+'}, Text{"+"}}, {{'+', 0x1B}}},
      {"a press still waiting for its text gives nothing yet", {Down{SDL_SCANCODE_A, 'a'}}, {}},
      {"Shift pressed between a key and its text",
       {Down{SDL_SCANCODE_A, 'a'}, kShiftDown, Text{"a"}},
       {{'a', 0x1E}}},
      {"dead key, then the composed character with the second key's scan code",
       {Down{SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_LEFTBRACKET)},
        Down{SDL_SCANCODE_E, 'e'}, Text{"ê"}},
       {{0x88, 0x12}}},
      {"key repeat",
       {Down{SDL_SCANCODE_8, '8'}, Text{"8"}, Down{SDL_SCANCODE_8, '8'}, Text{"8"}},
       {{'8', 0x09}, {'8', 0x09}}},
      {"Alt-a: the text the window system adds is dropped",
       {kAltDown, Down{SDL_SCANCODE_A, 'a', KMOD_LALT}, Text{"a"}},
       {{0, 0x1E}}},
      {"Ctrl-c has no text", {Down{SDL_SCANCODE_C, 'c', KMOD_LCTRL}}, {{3, 0x2E}}},
      {"keypad 8 with Num Lock: one event, its text dropped",
       {Down{SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM}, Text{"8"}},
       {{'8', 0x48}}},
      {"text after Enter is dropped until the next press",
       {Down{SDL_SCANCODE_RETURN, SDLK_RETURN}, Text{"x"}, Text{"y"}, Down{SDL_SCANCODE_B, 'b'}, Text{"b"}},
       {{13, 0x1C}, {'b', 0x30}}},
      {"text without a press (an input method's commit)", {Text{"ab"}}, {{'a', 0}, {'b', 0}}},
      {"two characters for one press: the second has no scan code",
       {Down{SDL_SCANCODE_A, 'a'}, Text{"ab"}},
       {{'a', 0x1E}, {'b', 0}}},
      {"AltGr character", {Down{SDL_SCANCODE_Q, 'q', KMOD_RALT}, Text{"@"}}, {{'@', 0x10}}},
      {"a character outside the code page", {Down{SDL_SCANCODE_E, 'e', KMOD_RALT}, Text{"€"}}, {}},
      {"malformed text", {Down{SDL_SCANCODE_A, 'a'}, Text{"\xC3"}}, {}},
      {"Print Screen gives nothing", {Down{SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN}}, {}},
      {"Ctrl-Break", {Down{SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL}}, {{0, 0}}},
  };
  // Whole queues are compared, so a surplus, missing or reordered event fails the case too.
  for (const Case& c : cases) EXPECT_EQ(feed(c.steps), c.queued) << c.name;
}

TEST(KeyInput, TypeAheadKeepsTheFirstFifteen) {
  std::vector<Step> steps;
  for (int i = 0; i < 20; ++i) {
    const char letter = static_cast<char>('a' + i);
    // SDL numbers the letter scancodes consecutively, so A + i stays in step with 'a' + i.
    steps.push_back(Down{static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), letter});
    steps.push_back(Text{std::string(1, letter)});
  }
  const std::vector<KeyEvent> queued = feed(steps);
  // Fatal on a mismatch, because front() and back() below need a queue that is not empty.
  ASSERT_EQ(queued.size(), screen::kTypeAheadCapacity);
  EXPECT_EQ(queued.front().char_code, 'a');
  // Twenty letters, a to t, are sent; the fifteenth is 'a' + 14 = 'o', so the later ones are lost
  // rather than pushing out older ones.
  EXPECT_EQ(queued.back().char_code, 'o');
}

// A malformed sequence gives one U+FFFD for the whole sequence, not one per byte, and a valid
// character after it survives. The split literals keep the letter a from being read as part of the
// hex escape before it.
TEST(Utf8Reader, CodePoints) {
  struct Case {
    std::string text;
    std::u32string characters;
  };
  const Case cases[] = {
      {"", U""},
      {"a+", U"a+"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xC3", U"\uFFFD"},              // cut short
      {"\xC0\x80", U"\uFFFD"},          // overlong
      {"\xED\xA0\x80", U"\uFFFD"},      // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},  // beyond U+10FFFF
      {"\x80"
       "a",
       U"\uFFFDa"},  // a stray continuation byte
      {"\xE2\x82"
       "a",
       U"\uFFFDa"},  // a sequence broken by a new character
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    Utf8Reader reader(c.text);
    std::u32string got;
    while (const std::optional<char32_t> ch = reader.next()) got.push_back(*ch);
    EXPECT_EQ(got, c.characters) << c.text;
  }
}

}  // namespace
}  // namespace velmyr::frontend
