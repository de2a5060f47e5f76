#include "explorer/place_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmyr::explorer {
namespace {

using screen::HistoryStep;
using screen::PlaceEntry;

// Place n of a case: a view whose centre is n.
ViewState place(int n) { return {static_cast<double>(n), 0.0, kInitialStep, 100.0, 15}; }

// One operation of a case: a pan or another command to place n, or a step back or forward.
struct Op {
  char kind;  // 'p' pan, 'o' other command, 'b' back, 'f' forward
  int place = 0;
};

struct Case {
  const char* name;
  std::vector<Op> ops;
  std::vector<int> entries;  // the places kept, oldest first, after the operations
  std::size_t current;
};

// Every case starts at place 0.
const Case kCases[] = {
    {"commands add entries", {{'o', 1}, {'o', 2}}, {0, 1, 2}, 2},
    {"a run of pans is one entry, its last place", {{'p', 1}, {'p', 2}, {'p', 3}}, {0, 3}, 1},
    {"pans after a command start their own entry", {{'p', 1}, {'o', 2}, {'p', 3}, {'p', 4}}, {0, 1, 2, 4}, 3},
    {"a command after pans ends their run", {{'p', 1}, {'o', 2}, {'p', 3}}, {0, 1, 2, 3}, 3},
    {"back and forward move, keep every entry", {{'o', 1}, {'o', 2}, {'b'}, {'b'}, {'f'}}, {0, 1, 2}, 1},
    {"a command after going back drops the entries ahead", {{'o', 1}, {'o', 2}, {'b'}, {'b'}, {'o', 5}},
     {0, 5}, 1},
    {"a pan after going back is an entry of its own", {{'p', 1}, {'p', 2}, {'o', 3}, {'b'}, {'p', 4}},
     {0, 2, 4}, 2},
    {"back at the first entry and forward at the last stay", {{'o', 1}, {'f'}, {'b'}, {'b'}, {'b'}}, {0, 1}, 0},
    {"the same place again adds nothing", {{'o', 1}, {'o', 1}, {'p', 1}}, {0, 1}, 1},
    {"pans that come back keep their entry", {{'o', 1}, {'p', 2}, {'p', 1}}, {0, 1, 1}, 2},
};

TEST(PlaceHistory, EntriesAsABrowserKeepsThem) {
  for (const Case& c : kCases) {
    PlaceHistory h;
    start_history(h, place(0));
    for (const Op& op : c.ops) {
      if (op.kind == 'p' || op.kind == 'o') {
        note_place(h, place(op.place), op.kind == 'p' ? PlaceChange::pan : PlaceChange::other);
      } else {
        step_through(h, op.kind == 'b' ? HistoryStep::back : HistoryStep::forward);
      }
    }
    std::vector<int> kept;
    for (const ViewState& v : h.entries) kept.push_back(static_cast<int>(v.centre_re));
    EXPECT_EQ(kept, c.entries) << c.name;
    EXPECT_EQ(h.current, c.current) << c.name;
  }
}

TEST(PlaceHistory, SaysWhatEachChangeDid) {
  PlaceHistory h;
  start_history(h, place(0));
  EXPECT_EQ(note_place(h, place(1), PlaceChange::pan), PlaceEntry::added);
  EXPECT_EQ(note_place(h, place(2), PlaceChange::pan), PlaceEntry::replaced);
  EXPECT_EQ(note_place(h, place(2), PlaceChange::pan), std::nullopt);
  EXPECT_EQ(note_place(h, place(3), PlaceChange::other), PlaceEntry::added);
  EXPECT_EQ(note_place(h, place(3), PlaceChange::other), std::nullopt);
}

TEST(PlaceHistory, StepsGiveThePlacesOfTheirEntries) {
  PlaceHistory h;
  start_history(h, place(0));
  for (int n = 1; n <= 3; ++n) note_place(h, place(n), PlaceChange::other);
  for (int n = 2; n >= 0; --n) {
    const std::optional<ViewState> v = step_through(h, HistoryStep::back);
    ASSERT_TRUE(v);
    EXPECT_TRUE(same_place(*v, place(n)));
  }
  EXPECT_EQ(step_through(h, HistoryStep::back), std::nullopt);
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(same_place(*step_through(h, HistoryStep::forward), place(n)));
  EXPECT_EQ(step_through(h, HistoryStep::forward), std::nullopt);
}

TEST(PlaceHistory, KeepsTheNewestThousandEntries) {
  PlaceHistory h;
  start_history(h, place(0));
  const int last = static_cast<int>(kHistoryEntries) + 25;
  for (int n = 1; n <= last; ++n) note_place(h, place(n), PlaceChange::other);
  ASSERT_EQ(h.entries.size(), kHistoryEntries);
  EXPECT_EQ(h.current, kHistoryEntries - 1);
  EXPECT_EQ(h.entries.front().centre_re, last - static_cast<int>(kHistoryEntries) + 1);
  EXPECT_EQ(h.entries.back().centre_re, last);
  std::size_t backs = 0;
  while (step_through(h, HistoryStep::back)) ++backs;
  EXPECT_EQ(backs, kHistoryEntries - 1);
}

TEST(PlaceHistory, PlacesDifferByEveryBit) {
  const ViewState a = place(1);
  const ViewState variants[] = {
      {1.0, -0.0, kInitialStep, 100.0, 15},  // -0 is another place's text
      {1.0, 0.0, kInitialStep / 2, 200.0, 15},
      {1.0, 0.0, kInitialStep, 100.0, 16},
      {std::nextafter(1.0, 2.0), 0.0, kInitialStep, 100.0, 15},
  };
  for (const ViewState& v : variants) EXPECT_FALSE(same_place(a, v));
  EXPECT_TRUE(same_place(a, place(1)));
}

// A browser's Back or Forward reaches the explorer as the place its entry holds.
TEST(PlaceHistory, ArrivalsFromTheFrontEndsHistory) {
  PlaceHistory h;
  start_history(h, place(0));
  for (int n = 1; n <= 3; ++n) note_place(h, place(n), PlaceChange::other);
  arrive_at(h, place(2));
  EXPECT_EQ(h.current, 2u);
  arrive_at(h, place(3));
  EXPECT_EQ(h.current, 3u);
  EXPECT_EQ(h.entries.size(), 4u);
  // A place the neighbours do not hold (an entry from before a reload) starts the history there.
  arrive_at(h, place(9));
  ASSERT_EQ(h.entries.size(), 1u);
  EXPECT_TRUE(same_place(h.entries[0], place(9)));
  // And a pan after an arrival is an entry of its own.
  note_place(h, place(1), PlaceChange::pan);
  note_place(h, place(2), PlaceChange::pan);
  arrive_at(h, place(9));
  EXPECT_EQ(note_place(h, place(4), PlaceChange::pan), PlaceEntry::added);
  EXPECT_EQ(h.entries.size(), 2u);
}

}  // namespace
}  // namespace velmyr::explorer
