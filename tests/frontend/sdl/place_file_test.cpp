// Reading a place from a file: a poster of many megabytes is read as a whole PNG, like a saved
// picture, without holding the file in memory.
#include "frontend/sdl/place_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "explorer/place_png.h"

namespace velmyr::frontend {
namespace {

using Bytes = std::vector<std::uint8_t>;

void append_chunk(Bytes& png, const std::string& type, const Bytes& data) {
  auto append_32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  append_32(static_cast<std::uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  append_32(explorer::png_crc(typed));
}

TEST(PlaceFile, APosterLargerThanASavedPictureGivesItsPlace) {
  explorer::ViewState place;
  place.centre_re = -0.75;
  place.limit = 99;
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  append_chunk(png, "IHDR", {0, 0, 0x32, 0, 0, 0, 0x32, 0, 8, 3, 0, 0, 0});  // 12,800 x 12,800
  append_chunk(png, "PLTE", Bytes(3 * 256, 0x20));
  const Bytes texts = explorer::place_chunks(place);
  png.insert(png.end(), texts.begin(), texts.end());
  Bytes image_data(explorer::kPlacePngMaxBytes + 12345, 0xA5);
  image_data[0] = 0x78;  // a zlib stream's header
  image_data[1] = 0x9C;
  append_chunk(png, "IDAT", image_data);
  append_chunk(png, "IEND", {});
  const std::string path = (std::filesystem::temp_directory_path() / ("velmyr-big-" + std::to_string(::getpid()) + ".png")).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const explorer::PlaceReading reading = read_place_file(path);
  ASSERT_TRUE(reading.view) << reading.refusal;
  EXPECT_EQ(explorer::place_text(*reading.view), explorer::place_text(place));
  // The same file cut short is no poster.
  std::filesystem::resize_file(path, png.size() - 1);
  EXPECT_EQ(read_place_file(path).refusal, "the PNG file is truncated");
  std::filesystem::resize_file(path, 0);
  EXPECT_EQ(read_place_file(path).refusal, "it is not a PNG file");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace velmyr::frontend
