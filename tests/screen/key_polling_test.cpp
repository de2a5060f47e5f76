/*
 * Checks how waiting input becomes the text a poll returns. Key events and pointer presses are
 * pushed into the keyboard's queue, and poll_key or poll_input takes them out in order. With
 * redirected input the polls read the front end's bytes instead, and the run ends when these are
 * used up. The queue lasts between polls, so start_afresh separates cases that share a machine.
 */
#include "screen/key_polling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/run_start_end.h"
#include "screen/type_ahead.h"
#include "support/screen_test.h"

namespace velmyr::screen {
namespace {

using velmyr::testing::ScreenTest;

std::string text(const KeyText& k) { return std::string(k.view()); }

class KeyPollingTest : public ScreenTest {};

// An event is a character and a scan code. left_waiting counts the events still queued after the
// listed polls, which shows whether a poll took one too many.
struct PollCase {
  const char* name;
  std::vector<KeyEvent> events;
  std::vector<std::string> polls;  // the texts of successive polls
  std::size_t left_waiting;
};

TEST_F(KeyPollingTest, PollsAsTable) {
  using std::string;
  // In these cases a character of 0, 0xE0 or 0xF0 gives a zero byte and the scan code if that code
  // is passed. Otherwise the key uses up the poll with an empty text, so the 5 after Alt-Enter
  // comes one poll later. A break event {0, 0} is skipped within the same poll. Texts that begin
  // with a zero byte need their length given.
  const PollCase cases[] = {
      {"no key", {}, {""}, 0},
      {"digit", {{'8', 0x48}}, {"8"}, 0},
      {"keypad 8, Num Lock off", {{0, 0x48}}, {string("\0\x48", 2)}, 0},
      {"escape", {{27, 0x01}}, {"\x1b"}, 0},
      {"F1", {{0, 0x3B}}, {string("\0\x3b", 2)}, 0},
      {"F12", {{0, 0x86}}, {string("\0\x86", 2)}, 0},
      {"Alt-A", {{0, 0x1E}}, {string("\0\x1e", 2)}, 0},
      {"Shift-Tab", {{0, 0x0F}}, {string("\0\x0f", 2)}, 0},
      {"Alt-Enter dropped", {{0, 0x1C}, {'5', 0x4C}}, {"", "5"}, 0},
      {"Alt-Backspace dropped", {{0, 0x0E}}, {""}, 0},
      {"break alone", {{0, 0}}, {""}, 0},
      {"break then 5", {{0, 0}, {0, 0}, {'5', 0x06}}, {"5"}, 0},
      {"Ctrl-C", {{3, 0x2E}}, {"\x03"}, 0},
      {"code 253 dropped, next waits", {{0xFD, 0}, {'a', 0x1E}}, {""}, 1},
      {"high codes pass", {{0x80, 0}, {0xFE, 0}, {0xFF, 0}}, {"\x80", "\xfe", "\xff"}, 0},
      {"enhanced cursor block", {{0xE0, 0x48}, {0xF0, 0x50}}, {string("\0\x48", 2), string("\0\x50", 2)}, 0},
      {"enhanced unpassed scan", {{0xE0, 0x4C}}, {""}, 0},
      {"order kept", {{'+', 0}, {'-', 0}}, {"+", "-"}, 0},
  };
  for (const PollCase& c : cases) {
    start_afresh();
    for (const KeyEvent& e : c.events) push_key_event(machine().keyboard, e);
    for (const std::string& expect : c.polls) EXPECT_EQ(text(poll_key(machine())), expect) << c.name;
    EXPECT_EQ(machine().keyboard.count, c.left_waiting) << c.name;
  }
}

// Pointer presses wait in the type-ahead among the keys, in order, and take its places as keys do.
TEST_F(KeyPollingTest, PointerPressesQueueWithTheKeys) {
  push_key_event(machine().keyboard, {'+', 0x4E});
  push_pointer_press(machine().keyboard, {12, 34});
  push_key_event(machine().keyboard, {0, 0});  // a break event ahead of a press is dropped as ahead of a key
  push_pointer_press(machine().keyboard, {-5, 250});
  push_key_event(machine().keyboard, {'-', 0x4A});
  PolledInput in = poll_input(machine());
  EXPECT_EQ(text(in.key), "+");
  EXPECT_FALSE(in.pointer);
  in = poll_input(machine());
  // A press counts as input although its key text is empty, so an empty key alone does not mean
  // that nothing was waiting.
  EXPECT_FALSE(in.empty());
  EXPECT_TRUE(in.key.empty());
  EXPECT_EQ(in.pointer, (PointerPress{12, 34}));
  EXPECT_EQ(poll_input(machine()).pointer, (PointerPress{-5, 250}));
  EXPECT_EQ(text(poll_input(machine()).key), "-");
  EXPECT_TRUE(poll_input(machine()).empty());

  // A full type-ahead drops presses as it drops keys.
  start_afresh();
  for (std::size_t i = 0; i < kTypeAheadCapacity; ++i) push_pointer_press(machine().keyboard, {1, 1});
  push_key_event(machine().keyboard, {'+', 0x4E});
  EXPECT_EQ(machine().keyboard.count, kTypeAheadCapacity);
  for (std::size_t i = 0; i < kTypeAheadCapacity; ++i) EXPECT_TRUE(poll_input(machine()).pointer);
  EXPECT_TRUE(poll_input(machine()).empty());

  // What reads keys only takes a press as no key.
  start_afresh();
  push_pointer_press(machine().keyboard, {1, 1});
  push_key_event(machine().keyboard, {'8', 0x48});
  // This poll uses up the press, which is why the 8 arrives with the second one.
  EXPECT_EQ(text(poll_key(machine())), "");
  EXPECT_EQ(text(poll_key(machine())), "8");
}

TEST(PassedScanCodes, ExactlyTheListedSet) {
  std::vector<int> expected = {0x03, 0x0F};
  for (int s = 0x10; s <= 0x19; ++s) expected.push_back(s);
  for (int s = 0x1E; s <= 0x26; ++s) expected.push_back(s);
  for (int s = 0x2C; s <= 0x32; ++s) expected.push_back(s);
  for (int s = 0x3B; s <= 0x44; ++s) expected.push_back(s);
  for (int s : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53}) expected.push_back(s);
  for (int s = 0x54; s <= 0x8C; ++s) expected.push_back(s);
  // Guards the list itself: 2 + 10 + 9 + 7 + 10 + 10 + 57 = 105.
  ASSERT_EQ(expected.size(), 105u);
  // Covers the 256 possible codes, so an extra code is caught as well as a missing one.
  for (int s = 0; s < 256; ++s) {
    const bool listed = std::find(expected.begin(), expected.end(), s) != expected.end();
    EXPECT_EQ(is_passed_scan_code(static_cast<std::uint8_t>(s)), listed) << "scan " << s;
  }
}

TEST_F(KeyPollingTest, TypeAheadHoldsFifteen) {
  // Twenty keys from a to t go in; the queue keeps the oldest fifteen, a to o, and drops the later
  // ones.
  for (int i = 0; i < 20; ++i) push_key_event(machine().keyboard, {static_cast<std::uint8_t>('a' + i), 0});
  std::string got;
  for (KeyText k = poll_key(machine()); !k.empty(); k = poll_key(machine())) got += text(k);
  EXPECT_EQ(got, "abcdefghijklmno");
}

TEST_F(KeyPollingTest, RedirectedInputGivesOneBytePerPollThenEndsTheRun) {
  machine().lifecycle.input_redirected = true;
  // The length keeps the zero byte in the input. It must come back as a text of one byte, not as
  // an empty one, and 0xFD passes here although it is dropped as a keyboard character.
  front_end.input = std::string("a\0\xfd", 3);
  push_key_event(machine().keyboard, {'z', 0});  // the keyboard is not read while input is redirected
  EXPECT_EQ(text(poll_key(machine())), "a");
  EXPECT_EQ(text(poll_key(machine())), std::string("\0", 1));
  EXPECT_EQ(text(poll_key(machine())), "\xfd");
  // The fourth poll finds no byte left and ends the run by throwing RunEnded, with exit code 0 and
  // no error number.
  try {
    poll_key(machine());
    ADD_FAILURE() << "end of input did not end the run";
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(machine().lifecycle.error_number, 0);
  }
  EXPECT_EQ(front_end.output, "");
}

}  // namespace
}  // namespace velmyr::screen
