#include "screen/block_copy.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "numeric/error_reports.h"
#include "screen/indexed_screen.h"
#include "screen/store_bytes.h"

namespace velmyr::screen {

namespace {

using numeric::kIllegalFunctionCall;
using numeric::kSubscriptOutOfRange;
using numeric::raise_error;

// An empty record stands for the last point; a recorded point is accepted only in the graphics mode.
// Either way the record empties and the point becomes the last point.
Point read_point(ScreenState& s, std::optional<Point>& record) {
  Point point = s.last_point;
  if (record) {
    if (s.mode != kGraphicsMode) raise_error(kIllegalFunctionCall);
    point = *record;
  }
  record.reset();
  s.last_point = point;
  return point;
}

// Bytes from element `start` (numbered from 1) to the end of the store; a start just past the last
// element has room 0.
std::int64_t room_from(std::span<const std::int16_t> store, std::int32_t start) {
  const auto size = static_cast<std::int64_t>(store.size());
  if (start < 1 || start > size + 1) raise_error(kSubscriptOutOfRange);
  return (size - start + 1) * 2;
}

std::size_t first_byte(std::int32_t start) { return static_cast<std::size_t>(start - 1) * 2; }

std::size_t screen_byte(std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
}

template <typename Combine>
void combine_rows(ScreenState& s, std::span<const std::int16_t> store, std::size_t pixels, std::int32_t width,
                  std::int32_t height, Point at, Combine combine) {
  std::array<std::uint8_t, kScreenWidth> row{};
  const auto count = static_cast<std::size_t>(width);
  for (std::int32_t r = 0; r < height; ++r) {
    read_store_bytes(store, pixels + static_cast<std::size_t>(r) * count, row.data(), count);
    std::uint8_t* screen = &s.memory[screen_byte(at.x, at.y + r)];
    for (std::size_t i = 0; i < count; ++i) screen[i] = combine(row[i], screen[i]);
  }
}

}  // namespace

void set_first_point(ScreenMachine& machine, std::int16_t x, std::int16_t y) {
  machine.lifecycle.screen_used = true;
  machine.screen.first_point = Point{x, y};
}

void set_second_point(ScreenMachine& machine, std::int16_t x, std::int16_t y) {
  machine.lifecycle.screen_used = true;
  machine.screen.second_point = Point{x, y};
}

void save_block(ScreenMachine& machine, std::span<std::int16_t> store, std::int32_t start) {
  machine.lifecycle.screen_used = true;
  ScreenState& s = machine.screen;
  // Reading the second point last leaves it as the last point.
  const Point a = read_point(s, s.first_point);
  const Point b = read_point(s, s.second_point);
  const std::int32_t left = std::min(a.x, b.x);
  const std::int32_t right = std::max(a.x, b.x);
  const std::int32_t top = std::min(a.y, b.y);
  const std::int32_t bottom = std::max(a.y, b.y);
  const std::int32_t width = right - left + 1;
  const std::int32_t height = bottom - top + 1;

  // Every check comes before the first byte is written: a failed save leaves the store as it was.
  const std::int64_t room = room_from(store, start);
  if (room < block_image_bytes(width, height)) raise_error(kIllegalFunctionCall);
  if (left < 0 || top < 0 || right >= kScreenWidth || bottom >= kScreenHeight) {
    raise_error(kIllegalFunctionCall);
  }

  const std::size_t base = first_byte(start);
  const auto bits = static_cast<std::uint16_t>(width * kBitsPerPixel);
  const auto rows = static_cast<std::uint16_t>(height);
  const std::array<std::uint8_t, kBlockHeaderBytes> header{
      static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(rows & 0xFF), static_cast<std::uint8_t>(rows >> 8)};
  write_store_bytes(store, base, header.data(), header.size());

  const auto count = static_cast<std::size_t>(width);
  std::size_t out = base + kBlockHeaderBytes;
  for (std::int32_t y = top; y <= bottom; ++y, out += count) {
    write_store_bytes(store, out, &s.memory[screen_byte(left, y)], count);
  }
}

void restore_block(ScreenMachine& machine, std::span<std::int16_t> store, std::int32_t start,
                   std::int32_t action) {
  machine.lifecycle.screen_used = true;
  ScreenState& s = machine.screen;
  const Point at = read_point(s, s.first_point);

  const std::int64_t room = room_from(store, start);
  if (room < kBlockHeaderBytes) raise_error(kIllegalFunctionCall);
  const std::size_t base = first_byte(start);
  std::array<std::uint8_t, kBlockHeaderBytes> header{};
  read_store_bytes(store, base, header.data(), header.size());
  // The row length is signed, so a length of 8000h bits or more gives a negative width; any bits
  // beyond whole bytes are ignored.
  const auto bits = static_cast<std::int16_t>(header[0] | (header[1] << 8));
  const std::int32_t width = bits / kBitsPerPixel;
  const std::int32_t height = header[2] | (header[3] << 8);

  // The clip rectangle never reaches beyond the screen; the bounds are limited to it all the same so
  // that a restore can never write outside screen memory. In 32 bits the sums cannot wrap, so this
  // accepts exactly the blocks whose bottom-right pixel lies inside.
  const std::int32_t min_x = std::max<std::int32_t>(s.clip_min.x, 0);
  const std::int32_t min_y = std::max<std::int32_t>(s.clip_min.y, 0);
  const std::int32_t max_x = std::min<std::int32_t>(s.clip_max.x, kScreenWidth - 1);
  const std::int32_t max_y = std::min<std::int32_t>(s.clip_max.y, kScreenHeight - 1);
  if (width < 1 || height < 1 || at.x < min_x || at.y < min_y || at.x + width - 1 > max_x ||
      at.y + height - 1 > max_y) {
    raise_error(kIllegalFunctionCall);
  }
  // A header that announces more pixels than the store holds is refused rather than read past.
  if (room < block_image_bytes(width, height)) raise_error(kIllegalFunctionCall);
  if (action < static_cast<std::int32_t>(BlockAction::bit_or) ||
      action > static_cast<std::int32_t>(BlockAction::bit_xor)) {
    raise_error(kIllegalFunctionCall);
  }

  const std::size_t pixels = base + kBlockHeaderBytes;
  using Byte = std::uint8_t;
  switch (static_cast<BlockAction>(action)) {
    case BlockAction::copy: {
      const auto count = static_cast<std::size_t>(width);
      for (std::int32_t r = 0; r < height; ++r) {
        read_store_bytes(store, pixels + static_cast<std::size_t>(r) * count,
                         &s.memory[screen_byte(at.x, at.y + r)], count);
      }
      break;
    }
    case BlockAction::bit_or:
      combine_rows(s, store, pixels, width, height, at,
                   [](Byte saved, Byte screen) -> Byte { return static_cast<Byte>(saved | screen); });
      break;
    case BlockAction::bit_and:
      combine_rows(s, store, pixels, width, height, at,
                   [](Byte saved, Byte screen) -> Byte { return static_cast<Byte>(saved & screen); });
      break;
    case BlockAction::inverse:
      combine_rows(s, store, pixels, width, height, at,
                   [](Byte saved, Byte) -> Byte { return static_cast<Byte>(~saved); });
      break;
    case BlockAction::bit_xor:
      combine_rows(s, store, pixels, width, height, at,
                   [](Byte saved, Byte screen) -> Byte { return static_cast<Byte>(saved ^ screen); });
      break;
  }
}

}  // namespace velmyr::screen
