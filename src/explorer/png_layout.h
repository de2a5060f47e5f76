#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmyr::explorer {

// What a PNG's chunks said so far, in the order the format requires them: one header first, a
// palette before the image data where the colour type has one, the image data in one run, the end
// last. Only the chunks' frames and the header are read; the pixels are not decoded.
struct PngLayout {
  bool header_seen = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
  bool palette_seen = false;
  enum class ImageData : std::uint8_t { none, in_run, after_run };
  ImageData image_data = ImageData::none;
  std::uint64_t image_data_bytes = 0;
  // The image data's first two bytes, the zlib stream's header.
  std::array<std::uint8_t, 2> zlib_header{};
  std::uint8_t zlib_header_bytes = 0;
};

// Pictures this wide or high at most, each way.
inline constexpr std::uint32_t kPngMostPixelsEachWay = 65536;

// Takes the next chunk (its type and data, which passed their check) into `layout`; what is wrong
// with the file once it comes, in a few words (empty when nothing is).
std::string take_png_chunk(PngLayout& layout, std::string_view type, std::span<const std::uint8_t> data);

}  // namespace velmyr::explorer
