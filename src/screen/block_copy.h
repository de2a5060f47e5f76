#pragma once

#include <cstdint>
#include <span>

#include "screen/screen_machine.h"

namespace velmyr::screen {

// How restore_block combines a saved byte with the screen byte under it; the values are the codes
// callers pass.
enum class BlockAction : std::int32_t {
  bit_or = 0,   // saved OR screen
  bit_and = 1,  // saved AND screen
  inverse = 2,  // NOT saved
  copy = 3,     // saved
  bit_xor = 4,  // saved XOR screen
};

// A block image in a store of 16-bit words, viewed as bytes with the earlier byte of each word in its
// low 8 bits: bytes 0..1 the row length in bits (width * 8), bytes 2..3 the height, then the pixels
// row by row, left to right, one byte each.
inline constexpr std::int32_t kBlockHeaderBytes = 4;
inline constexpr std::int32_t kBitsPerPixel = 8;

// Bytes an image of width x height pixels occupies in a store.
constexpr std::int64_t block_image_bytes(std::int64_t width, std::int64_t height) {
  return kBlockHeaderBytes + width * height;
}

// The point records: each call fills one; the operation that reads it checks it and empties it.
void set_first_point(ScreenMachine& machine, std::int16_t x, std::int16_t y);
void set_second_point(ScreenMachine& machine, std::int16_t x, std::int16_t y);

// Saves the rectangle between the first and second points (both corners inclusive, in either order)
// as an image beginning at element `start` of `store`, elements numbered from 1. Fails with
// "Subscript out of range" when start is not 1..size + 1, and with "Illegal function call" when the
// image does not fit from start to the end of the store or the rectangle leaves the screen; a failed
// save writes nothing.
void save_block(ScreenMachine& machine, std::span<std::int16_t> store, std::int32_t start);

// Writes the image beginning at element `start` of `store` onto the screen with its top-left pixel at
// the first point, combined by `action` (0..4). Fails with "Subscript out of range" when start is not
// 1..size + 1, and with "Illegal function call" when the block would not lie wholly inside the clip
// rectangle, is empty, the store holds fewer bytes than the header announces, or the action is not
// 0..4; a failed restore draws nothing.
void restore_block(ScreenMachine& machine, std::span<std::int16_t> store, std::int32_t start,
                   std::int32_t action);

inline void restore_block(ScreenMachine& machine, std::span<std::int16_t> store, std::int32_t start,
                          BlockAction action) {
  restore_block(machine, store, start, static_cast<std::int32_t>(action));
}

}  // namespace velmyr::screen
