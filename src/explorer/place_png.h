#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/place_text.h"

namespace velmyr::explorer {

// A saved picture carries its place in a PNG text chunk under this keyword, its value exactly the
// place's text; a second text chunk, "Description", says the same for a person.
inline constexpr std::string_view kPlaceKeyword = "velmyr-place";
inline constexpr std::string_view kDescriptionKeyword = "Description";

// Saved pictures are a few tens of kilobytes; a file this large is not one and is not read further.
inline constexpr std::size_t kPlacePngMaxBytes = 4u << 20;
// Posters (velmyr --render) carry their place too; the largest, 51,200 x 51,200 pixels of a byte
// each, is at most about 2.6 GB, well below this, so a larger file is none.
inline constexpr std::uint64_t kPosterPngMaxBytes = std::uint64_t{4} << 30;

// The place's text in the PNG file `bytes`, or why there is none: not a PNG, larger than
// `max_bytes` (kPlacePngMaxBytes or kPosterPngMaxBytes), truncated, corrupt (a chunk that fails its
// check or breaks the format), no place, or two places. Every chunk up to IEND is checked; the image
// data are not decoded.
struct PngPlaceText {
  std::string text;
  std::string refusal;  // empty when text holds the chunk's value
};
PngPlaceText place_text_in_png(std::span<const std::uint8_t> bytes, std::uint64_t max_bytes = kPlacePngMaxBytes);

// place_text_in_png, then read_place on the text.
PlaceReading read_place_png(std::span<const std::uint8_t> bytes, std::uint64_t max_bytes = kPlacePngMaxBytes);

// Why a file of `size` bytes is too large to hold a place, or "" when it is not.
std::string png_size_refusal(std::uint64_t size, std::uint64_t max_bytes);

// The two text chunks of a saved picture of `view` (the description, then the place), each whole
// with its length, type and check, to be put after the PNG's header chunk.
std::vector<std::uint8_t> place_chunks(const ViewState& view);

// The PNG chunk check (CRC-32 of ISO 3309) over bytes.
std::uint32_t png_crc(std::span<const std::uint8_t> bytes);

}  // namespace velmyr::explorer
