#include "explorer/png_layout.h"

namespace velmyr::explorer {

namespace {

// A deflate stream spends at least two bits (a length code and a distance code) on at most 258
// bytes it writes out, so each of its bytes stands for at most 4 x 258 bytes of a picture's rows.
constexpr std::uint64_t kMostRowBytesPerDeflateByte = 1032;

constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kMostPaletteBytes = 3 * 256;

std::uint32_t big_endian_32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The samples per pixel of a colour type, and the bit depths it allows (as bits of a mask); 0 for a
// colour type that PNG does not have.
struct ColourType {
  int samples = 0;
  unsigned depths = 0;
};
ColourType colour_type_of(std::uint8_t type) {
  constexpr unsigned k1to16 = 1u << 1 | 1u << 2 | 1u << 4 | 1u << 8 | 1u << 16;
  constexpr unsigned k8and16 = 1u << 8 | 1u << 16;
  switch (type) {
    case 0:
      return {1, k1to16};  // grey
    case 2:
      return {3, k8and16};  // red, green, blue
    case 3:
      return {1, k1to16 & ~(1u << 16)};  // palette index
    case 4:
      return {2, k8and16};  // grey and alpha
    case 6:
      return {4, k8and16};  // red, green, blue and alpha
    default:
      return {};
  }
}

bool is_zlib_header(const std::array<std::uint8_t, 2>& header) {
  // Deflate with a window of at most 32 KiB, no preset dictionary, and the check bits of RFC 1950.
  const unsigned method = header[0] & 0x0Fu, window = header[0] >> 4;
  return method == 8 && window <= 7 && (header[1] & 0x20u) == 0 && ((header[0] << 8) | header[1]) % 31 == 0;
}

std::string take_header(PngLayout& layout, std::span<const std::uint8_t> data) {
  if (data.size() != kHeaderBytes) return "its header chunk is not 13 bytes long";
  layout.width = big_endian_32(data.data());
  layout.height = big_endian_32(data.data() + 4);
  layout.bit_depth = data[8];
  layout.colour_type = data[9];
  const auto each_way = [](std::uint32_t n) { return n >= 1 && n <= kPngMostPixelsEachWay; };
  if (!each_way(layout.width) || !each_way(layout.height))
    return "its picture of " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
           " pixels is not 1 to " + std::to_string(kPngMostPixelsEachWay) + " pixels each way";
  const ColourType colour = colour_type_of(layout.colour_type);
  if (layout.bit_depth > 16 || (colour.depths & (1u << layout.bit_depth)) == 0)
    return "its header's colour type " + std::to_string(layout.colour_type) + " with bit depth " +
           std::to_string(layout.bit_depth) + " is not one that PNG has";
  if (data[10] != 0 || data[11] != 0 || data[12] > 1)
    return "its header names a compression, filter or interlace method that PNG does not have";
  return {};
}

std::string take_end(const PngLayout& layout, std::span<const std::uint8_t> data) {
  if (!data.empty()) return "its end chunk is not empty";
  if (layout.image_data == PngLayout::ImageData::none) return "it has no image data";
  if (layout.zlib_header_bytes < 2 || !is_zlib_header(layout.zlib_header))
    return "its image data are not a zlib stream";
  // Without the rows' filter bytes: a bound below the true size, for interlaced pictures too.
  const std::uint64_t bits = std::uint64_t{layout.width} * layout.height *
                             static_cast<std::uint64_t>(colour_type_of(layout.colour_type).samples) *
                             layout.bit_depth;
  if (layout.image_data_bytes * kMostRowBytesPerDeflateByte < (bits + 7) / 8)
    return "its image data are too short for a picture of " + std::to_string(layout.width) + " x " +
           std::to_string(layout.height) + " pixels";
  return {};
}

bool is_critical(std::string_view type) { return type[0] >= 'A' && type[0] <= 'Z'; }

}  // namespace

std::string take_png_chunk(PngLayout& layout, std::string_view type, std::span<const std::uint8_t> data) {
  using ImageData = PngLayout::ImageData;
  if (!layout.header_seen) {
    if (type != "IHDR") return "it does not begin with its header";
    layout.header_seen = true;
    return take_header(layout, data);
  }
  if (layout.image_data == ImageData::in_run && type != "IDAT") layout.image_data = ImageData::after_run;
  if (type == "IHDR") return "it has two header chunks";
  if (type == "PLTE") {
    if (layout.palette_seen) return "it has two palette chunks";
    if (layout.image_data != ImageData::none) return "its palette chunk follows its image data";
    if (layout.colour_type == 0 || layout.colour_type == 4) return "its grey picture has a palette chunk";
    if (data.empty() || data.size() % 3 != 0 || data.size() > kMostPaletteBytes)
      return "its palette chunk does not hold 1 to 256 colours";
    layout.palette_seen = true;
    return {};
  }
  if (type == "IDAT") {
    if (layout.image_data == ImageData::after_run) return "its image data are not in one run of chunks";
    if (layout.colour_type == 3 && !layout.palette_seen)
      return "its picture of palette indices has no palette";
    layout.image_data = ImageData::in_run;
    layout.image_data_bytes += data.size();
    for (std::size_t i = 0; i < data.size() && layout.zlib_header_bytes < 2; ++i)
      layout.zlib_header[layout.zlib_header_bytes++] = data[i];
    return {};
  }
  if (type == "IEND") return take_end(layout, data);
  if (is_critical(type))
    return "it has a critical chunk, " + std::string(type) + ", that PNG does not define";
  return {};
}

}  // namespace velmyr::explorer
