/*
 * Checks saving a rectangle of the mode 13 screen into a store of 16-bit words and drawing it
 * back. The points are recorded first, and save_block or restore_block then reads those records,
 * so the order of the calls matters. A saved image is a four-byte header, with the width in bits
 * and the number of rows, followed by one byte per pixel, row by row. Most tests use hand-worked
 * numbers; the last one compares random calls with a slow model of both operations.
 */
#include "screen/block_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "numeric/error_reports.h"
#include "screen/indexed_screen.h"
#include "screen/run_start_end.h"
#include "support/headless_front_end.h"
#include "support/screen_test.h"

namespace velmyr::screen {
namespace {

using numeric::kIllegalFunctionCall;
using numeric::kSubscriptOutOfRange;
using Store = std::vector<std::int16_t>;

// Holds 42,000 bytes, enough for the 200 x 199 images below (4 + 39,800 bytes, 19,902 words) but
// not for the whole screen, which needs 64,004.
constexpr std::size_t kBufferWords = 21'000;
constexpr std::int16_t kUntouched = 0x5A5A;

using velmyr::testing::error_of;

// Byte i of a store, read the slow way: the low half of word i / 2 for even i, the high half for odd.
std::uint8_t store_byte(const Store& store, std::size_t i) {
  // The cast comes first because dividing a negative element would give negative halves: -1
  // becomes 65,535 and yields 255 for both bytes.
  const auto word = static_cast<std::uint16_t>(store[i / 2]);
  return static_cast<std::uint8_t>(i % 2 == 0 ? word % 256 : word / 256);
}
// Replaces one half of a word and keeps the other, so an image with an odd byte count leaves the
// high half of its last word alone. Writing 0x12 at byte 1 of a word holding 0x5A5A gives 0x125A.
void put_store_byte(Store& store, std::size_t i, std::uint8_t v) {
  auto word = static_cast<std::uint16_t>(store[i / 2]);
  word = static_cast<std::uint16_t>(i % 2 == 0 ? (word / 256) * 256 + v : v * 256 + word % 256);
  store[i / 2] = static_cast<std::int16_t>(word);
}

class BlockCopy : public velmyr::testing::ScreenTest {
 protected:
  void SetUp() override { set_screen_mode(machine(), 13); }

  void put_pixel(int x, int y, std::uint8_t v) { screen().memory[static_cast<std::size_t>(y * 320 + x)] = v; }

  // A run-time error puts the start mode back; this brings the graphics mode back with the screen as
  // the error left it, for the next case.
  void back_to_graphics() {
    // Copied before the mode change, because entering mode 13 from the text mode clears the
    // pixels.
    const auto memory = screen().memory;
    set_screen_mode(machine(), 13);
    screen().memory = memory;
  }

  // start counts elements from 1 and both corners belong to the block. The arguments must fit in
  // 16 bits, as the casts narrow them.
  void save(Store& store, std::int32_t start, int x1, int y1, int x2, int y2) {
    set_first_point(machine(), static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
    set_second_point(machine(), static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
    save_block(machine(), store, start);
  }
  void restore(Store& store, std::int32_t start, int x, int y, std::int32_t action) {
    set_first_point(machine(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    restore_block(machine(), store, start, action);
  }
};

TEST_F(BlockCopy, PictureBlockLayout) {
  fill_screen_randomly(1);
  Store store(kBufferWords, kUntouched);
  // 200 columns by 199 rows: the header holds 200 * 8 = 1600 and 199, and the image fills 19,902
  // words.
  save(store, 1, 0, 0, 199, 198);
  EXPECT_EQ(store[0], 1600);
  EXPECT_EQ(store[1], 199);
  EXPECT_EQ(static_cast<std::uint16_t>(store[2]), pixel(0, 0) + 256 * pixel(1, 0));
  // The image ends in element 19,902 with the last two pixels of row 198.
  EXPECT_EQ(static_cast<std::uint16_t>(store[19'901]), pixel(198, 198) + 256 * pixel(199, 198));
  EXPECT_EQ(store[19'902], kUntouched);
  for (int y = 0; y <= 198; ++y) {
    for (int x = 0; x <= 199; ++x) {
      ASSERT_EQ(store_byte(store, 4 + static_cast<std::size_t>(y * 200 + x)), pixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_TRUE(machine().lifecycle.screen_used);
}

TEST_F(BlockCopy, CornersInEitherOrderSaveTheSameImage) {
  fill_screen_randomly(2);
  struct Corners {
    int x1, y1, x2, y2;
  };
  const Corners orders[] = {{199, 198, 0, 0}, {0, 198, 199, 0}, {199, 0, 0, 198}};
  Store expected(kBufferWords, kUntouched);
  save(expected, 1, 0, 0, 199, 198);
  for (const Corners& c : orders) {
    Store store(kBufferWords, kUntouched);
    save(store, 1, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(store, expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(BlockCopy, ColumnBlockHeader) {
  Store store(kBufferWords, kUntouched);
  // Leaving out column 0 gives 199 * 8 = 1592 bits and 200 rows. That is again 39,800 pixels, so
  // the image ends in the same element as the 200 x 199 block.
  save(store, 1, 1, 0, 199, 199);
  EXPECT_EQ(store[0], 1592);
  EXPECT_EQ(store[1], 200);
  EXPECT_NE(store[19'901], kUntouched);
  EXPECT_EQ(store[19'902], kUntouched);
}

TEST_F(BlockCopy, SaveRoomAndStart) {
  fill_screen_randomly(3);
  // 3 x 1 pixels take 7 bytes, 4 words; 2 x 2 take 8 bytes, exactly 4 words.
  struct Case {
    const char* name;
    std::size_t words;
    std::int32_t start;
    int x2, y2;  // the block runs from (10, 20)
    std::optional<std::uint16_t> error;
  };
  // A start one past the last element is accepted as a position but has no room, which is an
  // illegal function call; two past it, or below 1, is a subscript error. With 4 words and start
  // 2, 6 bytes remain where 3 x 1 pixels need 7.
  const Case cases[] = {
      {"exactly fills the store", 4, 1, 11, 21, std::nullopt},
      {"exactly fills from a later start", 9, 6, 11, 21, std::nullopt},
      {"odd image in whole words", 4, 1, 12, 20, std::nullopt},
      {"one byte short", 4, 2, 12, 20, kIllegalFunctionCall},
      {"one word short", 3, 1, 11, 21, kIllegalFunctionCall},
      {"start just past the end has no room", 4, 5, 10, 20, kIllegalFunctionCall},
      {"empty store", 0, 1, 10, 20, kIllegalFunctionCall},
      {"start 0", 8, 0, 10, 20, kSubscriptOutOfRange},
      {"negative start", 8, -1, 10, 20, kSubscriptOutOfRange},
      {"lowest start", 8, std::numeric_limits<std::int32_t>::min(), 10, 20, kSubscriptOutOfRange},
      {"two past the end", 8, 10, 10, 20, kSubscriptOutOfRange},
      {"highest start", 8, std::numeric_limits<std::int32_t>::max(), 10, 20, kSubscriptOutOfRange},
      {"whole screen in the explorer's buffer", kBufferWords, 1, 319, 199, kIllegalFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    back_to_graphics();
    Store store(c.words, kUntouched);
    Point from{10, 20};
    if (c.x2 == 319) from = {0, 0};
    const auto error = error_of([&] { save(store, c.start, from.x, from.y, c.x2, c.y2); });
    EXPECT_EQ(error, c.error);
    if (c.error) {
      // The check for room has to come before the first write, so that a refused save leaves no
      // partial header.
      EXPECT_EQ(store, Store(c.words, kUntouched));
    } else {
      // Byte offset of the block: start 6 gives (6 - 1) * 2 = 10. The width is at most 24 bits in
      // the cases that succeed, so the low header byte holds all of it.
      const std::size_t base = static_cast<std::size_t>(c.start - 1) * 2;
      const int width = c.x2 - from.x + 1;
      EXPECT_EQ(store_byte(store, base), width * 8);
      for (int i = 0; i < width; ++i) {
        EXPECT_EQ(store_byte(store, base + 4 + static_cast<std::size_t>(i)), pixel(from.x + i, from.y));
      }
    }
  }
}

TEST_F(BlockCopy, SaveReachingOffTheScreenIsRefused) {
  // One step outside each edge, then the extremes of 16 bits. From -32768 to 32767 there are
  // 65,536 positions, so that block has 2^32 pixels, a count that becomes 0 in 32 bits and would
  // then seem to fit.
  const std::array<std::array<int, 4>, 6> rects{{
      {-1, 0, 10, 10},
      {0, -1, 10, 10},
      {310, 0, 320, 10},
      {0, 190, 10, 200},
      {-32768, -32768, 32767, 32767},
      {32767, 32767, 32767, 32767},
  }};
  for (const auto& r : rects) {
    back_to_graphics();
    Store store(kBufferWords, kUntouched);
    EXPECT_EQ(error_of([&] { save(store, 1, r[0], r[1], r[2], r[3]); }), kIllegalFunctionCall)
        << r[0] << "," << r[1] << " " << r[2] << "," << r[3];
    EXPECT_EQ(store, Store(kBufferWords, kUntouched));
  }
}

TEST_F(BlockCopy, RestoreMustLieOnTheScreen) {
  fill_screen_randomly(4);
  Store rows(kBufferWords);
  save(rows, 1, 0, 0, 199, 198);
  struct Case {
    int x, y;
    bool fits;
  };
  // A 200 x 199 block fits for x from 0 to 120 and for y of 0 or 1, since 120 + 200 = 320 and 1 +
  // 199 = 200. A block that sticks out is refused whole, not clipped.
  const Case cases[] = {{0, 1, true},       {0, 2, false},    {120, 0, true}, {121, 0, false},
                        {-1, 0, false},     {0, -1, false},   {120, 1, true}, {32767, 0, false},
                        {-32768, 0, false}, {0, 32767, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    back_to_graphics();
    fill_screen_randomly(5);
    const auto before = screen().memory;
    const auto error = error_of([&] { restore(rows, 1, c.x, c.y, 3); });
    if (!c.fits) {
      EXPECT_EQ(error, kIllegalFunctionCall);
      EXPECT_EQ(screen().memory, before);
      continue;
    }
    EXPECT_EQ(error, std::nullopt);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Inside the block the expected byte comes from the store, at 200 bytes a row behind the
        // four header bytes; outside it the old pixel must remain.
        const bool inside = x >= c.x && x < c.x + 200 && y >= c.y && y < c.y + 199;
        const std::uint8_t want =
            inside ? store_byte(rows, 4 + static_cast<std::size_t>((y - c.y) * 200 + (x - c.x)))
                   : before[static_cast<std::size_t>(y * 320 + x)];
        ASSERT_EQ(pixel(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST_F(BlockCopy, RestoreInPlaceAndActions) {
  fill_screen_randomly(6);
  const auto original = screen().memory;
  Store store(kBufferWords);
  save(store, 1, 5, 3, 204, 199);
  restore(store, 1, 5, 3, 3);
  EXPECT_EQ(screen().memory, original);

  // Action 4 is exclusive or. Over its own image it gives v ^ v = 0, and a second pass gives 0 ^ v
  // = v, which brings the picture back.
  restore(store, 1, 5, 3, 4);
  EXPECT_EQ(pixel(5, 3), 0);
  EXPECT_EQ(pixel(204, 199), 0);
  restore(store, 1, 5, 3, 4);
  EXPECT_EQ(screen().memory, original);

  put_pixel(0, 0, 0);
  put_pixel(1, 0, 200);
  Store small(4);
  save(small, 1, 0, 0, 1, 0);
  // Action 2 draws the inverse, 255 - v: 0 becomes 255 and 200 becomes 55, whatever was on the
  // screen.
  restore(small, 1, 30, 40, 2);
  EXPECT_EQ(pixel(30, 40), 255);
  EXPECT_EQ(pixel(31, 40), 55);
}

TEST_F(BlockCopy, HostileImagesAndActions) {
  fill_screen_randomly(7);
  struct Case {
    const char* name;
    Store store;
    std::int32_t start;
    std::int32_t action;
    std::uint16_t error;
  };
  const std::int16_t narrow = 7;                                           // 7 bits: width 0
  const std::int16_t negative = std::numeric_limits<std::int16_t>::min();  // width -4096
  // {16, 1, 0} is a valid image of 2 x 1 pixels that exactly fills its 3 words, so the action
  // cases can fail for the action alone. A header of 24 bits means 3 pixels and 7 bytes where 6
  // are there, and 2568 / 8 = 321 is one column too wide.
  const Case cases[] = {
      {"header announces more rows than the store holds", {16, 100, 0, 0}, 1, 3, kIllegalFunctionCall},
      {"header announces one byte too many", {24, 1, 0}, 1, 3, kIllegalFunctionCall},
      {"store too short for a header", {16}, 1, 3, kIllegalFunctionCall},
      {"start just past the end", {16, 1, 0}, 4, 3, kIllegalFunctionCall},
      {"empty store", {}, 1, 3, kIllegalFunctionCall},
      {"start 0", {16, 1, 0}, 0, 3, kSubscriptOutOfRange},
      {"start two past the end", {16, 1, 0}, 5, 3, kSubscriptOutOfRange},
      {"highest start", {16, 1, 0}, std::numeric_limits<std::int32_t>::max(), 3, kSubscriptOutOfRange},
      {"width 0", {narrow, 1, 0}, 1, 3, kIllegalFunctionCall},
      {"negative width", {negative, 1, 0}, 1, 3, kIllegalFunctionCall},
      {"height 0", {16, 0, 0}, 1, 3, kIllegalFunctionCall},
      {"height beyond 32,767", {16, -1, 0}, 1, 3, kIllegalFunctionCall},
      {"wider than the screen", {2568, 1, 0}, 1, 3, kIllegalFunctionCall},
      {"action -1", {16, 1, 0}, 1, -1, kIllegalFunctionCall},
      {"action 5", {16, 1, 0}, 1, 5, kIllegalFunctionCall},
      {"lowest action", {16, 1, 0}, 1, std::numeric_limits<std::int32_t>::min(), kIllegalFunctionCall},
      {"highest action", {16, 1, 0}, 1, std::numeric_limits<std::int32_t>::max(), kIllegalFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    back_to_graphics();
    const auto before = screen().memory;
    Store store = c.store;
    EXPECT_EQ(error_of([&] { restore(store, c.start, 0, 0, c.action); }), c.error);
    EXPECT_EQ(screen().memory, before);
    EXPECT_EQ(store, c.store);
  }
}

TEST_F(BlockCopy, RecordedPointsNeedTheGraphicsMode) {
  start_afresh();  // the text mode a run starts in
  Store store(16);
  const std::array<std::optional<std::uint16_t>, 3> errors{
      error_of([&] {
        set_first_point(machine(), 0, 0);
        save_block(machine(), store, 1);
      }),
      error_of([&] {
        set_second_point(machine(), 0, 0);
        save_block(machine(), store, 1);
      }),
      error_of([&] {
        set_first_point(machine(), 0, 0);
        restore_block(machine(), store, 1, 3);
      }),
  };
  for (const auto& e : errors) EXPECT_EQ(e, kIllegalFunctionCall);
  EXPECT_EQ(store, Store(16));
}

TEST_F(BlockCopy, EmptyPointRecordsUseTheLastPoint) {
  fill_screen_randomly(8);
  Store store(8, kUntouched);
  // Mode 13 leaves the last point at the centre of the screen.
  save_block(machine(), store, 1);
  EXPECT_EQ(store[0], 8);
  EXPECT_EQ(store[1], 1);
  EXPECT_EQ(store_byte(store, 4), pixel(160, 100));

  // The first point read becomes the last point and stands in for the missing second point.
  set_first_point(machine(), 10, 20);
  save_block(machine(), store, 1);
  EXPECT_EQ(store[0], 8);
  EXPECT_EQ(store_byte(store, 4), pixel(10, 20));
  EXPECT_EQ(screen().last_point, (Point{10, 20}));

  // A save leaves its second point as the last point, and reading empties both records.
  set_first_point(machine(), 1, 2);
  set_second_point(machine(), 3, 5);
  save_block(machine(), store, 1);
  EXPECT_FALSE(screen().first_point.has_value());
  EXPECT_FALSE(screen().second_point.has_value());
  EXPECT_EQ(screen().last_point, (Point{3, 5}));
  const Store three_by_four = store;
  EXPECT_EQ(three_by_four[0], 24);
  EXPECT_EQ(three_by_four[1], 4);

  // A restore with no first point draws at the last point.
  Store one(3);
  // One pixel makes 5 bytes, which take 3 words. The save also leaves (50, 60) as the last point,
  // which the restore below relies on.
  save(one, 1, 50, 60, 50, 60);
  // Flipping all eight bits makes the pixel differ from the saved one whatever its value, so the
  // restore has something to put back.
  put_pixel(50, 60, static_cast<std::uint8_t>(pixel(50, 60) ^ 0xFF));
  restore_block(machine(), one, 1, 3);
  EXPECT_EQ(pixel(50, 60), store_byte(one, 4));
  EXPECT_EQ(screen().last_point, (Point{50, 60}));
}

// A slow model of both operations, byte by byte from the description of the image, with the error
// each call must end with.
struct Model {
  // The start is tested first because it has an error of its own. Room and screen limits share one
  // error, so their order cannot be told from the result. Nothing is written until the three
  // checks have passed.
  static std::optional<std::uint16_t> save(ScreenState& s, Store& store, std::int64_t start, Point a,
                                           Point b) {
    const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    const std::int64_t width = right - left + 1, height = bottom - top + 1;
    const auto size = static_cast<std::int64_t>(store.size());
    if (start < 1 || start > size + 1) return kSubscriptOutOfRange;
    if ((size - start + 1) * 2 < 4 + width * height) return kIllegalFunctionCall;
    if (left < 0 || top < 0 || right > 319 || bottom > 199) return kIllegalFunctionCall;
    std::size_t i = static_cast<std::size_t>(start - 1) * 2;
    put_store_byte(store, i++, static_cast<std::uint8_t>((width * 8) % 256));
    put_store_byte(store, i++, static_cast<std::uint8_t>((width * 8) / 256));
    put_store_byte(store, i++, static_cast<std::uint8_t>(height % 256));
    put_store_byte(store, i++, static_cast<std::uint8_t>(height / 256));
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) put_store_byte(store, i++, velmyr::testing::pixel(s, x, y));
    }
    return std::nullopt;
  }

  static std::optional<std::uint16_t> restore(ScreenState& s, const Store& store, std::int64_t start,
                                              Point at, std::int32_t action) {
    const auto size = static_cast<std::int64_t>(store.size());
    if (start < 1 || start > size + 1) return kSubscriptOutOfRange;
    // The header can be read only once four bytes are known to be there, and the pixels only once
    // the announced size is known to fit; the checks below keep that order.
    const std::int64_t room = (size - start + 1) * 2;
    if (room < 4) return kIllegalFunctionCall;
    const std::size_t base = static_cast<std::size_t>(start - 1) * 2;
    // The width word is signed: 0x8000 reads as 32,768, becomes -32,768 and gives a width of
    // -4096. Division drops the remainder, so 7 bits make width 0. The row count has no sign, so a
    // word of -1 means 65,535 rows and is too tall for the screen.
    int bits = store_byte(store, base) + 256 * store_byte(store, base + 1);
    if (bits >= 32768) bits -= 65536;
    const int width = bits / 8;
    const int height = store_byte(store, base + 2) + 256 * store_byte(store, base + 3);
    if (width < 1 || height < 1 || at.x < 0 || at.y < 0 || at.x + width > 320 || at.y + height > 200) {
      return kIllegalFunctionCall;
    }
    if (room < 4 + std::int64_t{width} * height) return kIllegalFunctionCall;
    if (action < 0 || action > 4) return kIllegalFunctionCall;
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        const std::uint8_t saved = store_byte(store, base + 4 + static_cast<std::size_t>(r * width + c));
        const std::uint8_t under = velmyr::testing::pixel(s, at.x + c, at.y + r);
        // The position in this list is the action: 0 or, 1 and, 2 inverse, 3 plain store, 4
        // exclusive or. The range check above must stay ahead of the indexing.
        const std::uint8_t results[] = {
            static_cast<std::uint8_t>(saved | under), static_cast<std::uint8_t>(saved & under),
            static_cast<std::uint8_t>(255 - saved), saved, static_cast<std::uint8_t>(saved ^ under)};
        s.memory[static_cast<std::size_t>((at.y + r) * 320 + at.x + c)] = results[action];
      }
    }
    return std::nullopt;
  }
};

// Random saves and restores, most of them valid and many near the edges of the screen and the store,
// against the model: same error, same store, same screen.
TEST_F(BlockCopy, MatchesTheModel) {
  std::mt19937 gen{20240611};
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>{lo, hi}(gen); };
  // Of ten draws, on average one falls just below 0, one just past the limit and one on the last
  // three positions; the rest spread over the valid range. For 320 the second kind gives 320 to
  // 322.
  auto coordinate = [&](int limit) {
    const int kind = pick(0, 9);
    if (kind == 0) return pick(-3, -1);
    if (kind == 1) return pick(limit, limit + 2);
    if (kind == 2) return pick(limit - 3, limit - 1);
    return pick(0, limit - 1);
  };
  int saves = 0, restores = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    back_to_graphics();
    fill_screen_randomly(static_cast<std::uint32_t>(round));
    // The largest block, 41 x 21 pixels, needs 865 bytes or 433 words, so sizes up to 2500 give
    // both too little and ample room.
    Store store(static_cast<std::size_t>(pick(0, 2500)));
    for (auto& w : store) w = static_cast<std::int16_t>(gen());
    const auto size = static_cast<std::int32_t>(store.size());
    // Mostly a start in the first half of the store; one time in sixteen it is drawn from -2 to
    // three past the end. The max keeps the range valid for a store of 0 or 1 words.
    const std::int32_t start = pick(0, 15) == 0 ? pick(-2, size + 3) : pick(1, std::max(1, size / 2));
    const Point a{static_cast<std::int16_t>(coordinate(320)), static_cast<std::int16_t>(coordinate(200))};
    const Point b{static_cast<std::int16_t>(std::clamp(a.x + pick(-40, 40), -5, 325)),
                  static_cast<std::int16_t>(std::clamp(a.y + pick(-20, 20), -5, 205))};

    Store expected_store = store;
    const auto expected_save = Model::save(screen(), expected_store, start, a, b);
    set_first_point(machine(), a.x, a.y);
    set_second_point(machine(), b.x, b.y);
    const auto actual_save = error_of([&] { save_block(machine(), store, start); });
    ASSERT_EQ(actual_save, expected_save);
    ASSERT_EQ(store, expected_store);
    saves += !actual_save;
    // Without this, the restore after a failed save would be refused for the mode and not for its
    // own arguments.
    if (actual_save) back_to_graphics();

    // Now and then a corrupt header, to exercise the store checks of the restore.
    if (pick(0, 9) == 0 && size > 0)
      store[static_cast<std::size_t>(pick(0, std::min(size - 1, 1)))] = static_cast<std::int16_t>(gen());
    // Targets around the places where the saved block just fits.
    const int width = std::abs(b.x - a.x) + 1, height = std::abs(b.y - a.y) + 1;
    // last is the greatest coordinate at which the block still fits. One time in four the result
    // is within 2 of it, otherwise it lies between -2 and last + 2.
    const auto near = [&](int last) { return pick(0, 3) == 0 ? last + pick(-2, 2) : pick(-2, last + 2); };
    const Point at{static_cast<std::int16_t>(near(320 - width)),
                   static_cast<std::int16_t>(near(200 - height))};
    const std::int32_t action = pick(0, 20) == 0 ? pick(-2, 7) : pick(0, 4);
    const auto screen_before = screen().memory;
    // The model draws on the real screen, so its result is copied and the old pixels are put back
    // before the real restore starts from the same state.
    const auto expected_restore = Model::restore(screen(), store, start, at, action);
    const auto expected_screen = screen().memory;
    screen().memory = screen_before;
    set_first_point(machine(), at.x, at.y);
    const auto actual_restore = error_of([&] { restore_block(machine(), store, start, action); });
    ASSERT_EQ(actual_restore, expected_restore);
    ASSERT_EQ(screen().memory, expected_screen);
    restores += !actual_restore;
  }
  // The generator must reach the drawing paths often, not only the checks.
  EXPECT_GT(saves, 100);
  EXPECT_GT(restores, 100);
}

}  // namespace
}  // namespace velmyr::screen
