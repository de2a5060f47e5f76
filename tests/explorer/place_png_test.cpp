/*
 * Builds PNG files byte by byte and feeds them to the place reader, checking both what it accepts
 * and the exact words of its refusals. The helpers nest: append_32 writes lengths and checks,
 * chunk frames data with them, text_chunk fills a tEXt chunk, and png_with wraps such chunks in a
 * one-pixel picture. Because chunk takes its checks from png_crc, which is itself under test, that
 * function is also held to fixed values in a test of its own.
 */
#include "explorer/place_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmyr::explorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void append_32(Bytes& out, std::uint32_t v) {
  // PNG numbers are big-endian, so the top byte goes first: 13 becomes 0, 0, 0, 13.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the check covers type and data but not the length. An
// IHDR chunk thus has length 13 and a check over 17 bytes.
Bytes chunk(std::string_view type, const Bytes& data) {
  Bytes typed = bytes_of(type);
  append(typed, data);
  Bytes out;
  append_32(out, static_cast<std::uint32_t>(data.size()));
  append(out, typed);
  append_32(out, png_crc(typed));
  return out;
}

Bytes text_chunk(std::string_view keyword, std::string_view text) {
  Bytes data = bytes_of(keyword);
  // The zero byte ends the keyword; a tEXt chunk without one is refused as having no keyword.
  data.push_back(0);
  append(data, bytes_of(text));
  return chunk("tEXt", data);
}

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A whole 1 x 1 grey PNG, with `middle` between its header and its image data.
Bytes png_with(const Bytes& middle) {
  Bytes png = kSignature;
  append(png, chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
  append(png, middle);
  append(png, chunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01}));
  append(png, chunk("IEND", {}));
  return png;
}

const std::string kStartPlace = "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15";

TEST(PlacePng, ChunkCheckIsCrc32) {
  // The first number is the well-known CRC-32 check value for these nine digits, the second the
  // check that closes the empty IEND chunk of a PNG. An error shared by writer and reader would
  // pass the round trip but fail here.
  EXPECT_EQ(png_crc(bytes_of("123456789")), 0xCBF43926u);
  EXPECT_EQ(png_crc(bytes_of("IEND")), 0xAE426082u);
}

TEST(PlacePng, ReadsThePlaceItsChunksCarry) {
  // The step is divided by 512 and the zoom is 512 times the 100 of kStartPlace, so the two agree.
  const ViewState view{-0.745, 0.1125, kInitialStep / 512, 51200.0, 120};
  const Bytes png = png_with(place_chunks(view));
  const PngPlaceText text = place_text_in_png(png);
  EXPECT_EQ(text.refusal, "");
  EXPECT_EQ(text.text, place_text(view));
  const PlaceReading reading = read_place_png(png);
  ASSERT_TRUE(reading.view) << reading.refusal;
  EXPECT_EQ(place_text(*reading.view), place_text(view));

  // The chunks are the description, then the place, each a tEXt chunk with its keyword.
  Bytes expected = text_chunk("Description", place_description(view));
  append(expected, text_chunk("velmyr-place", place_text(view)));
  EXPECT_EQ(place_chunks(view), expected);

  // Other chunks anywhere before the end do not matter, nor does anything after it.
  Bytes others = text_chunk("Software", "x");
  append(others, text_chunk("velmyr-place", kStartPlace));
  append(others, chunk("zTXt", {'a', 0, 0, 1, 2}));
  Bytes trailing = png_with(others);
  // These bytes do not form a chunk, so the reader has to stop at IEND instead of parsing to the
  // end of the file.
  append(trailing, bytes_of("junk after the end"));
  EXPECT_EQ(place_text_in_png(trailing).text, kStartPlace);
}

TEST(PlacePng, Refusals) {
  Bytes two_places = text_chunk("velmyr-place", kStartPlace);
  append(two_places, text_chunk("velmyr-place", kStartPlace));
  Bytes header_later = kSignature;
  append(header_later, text_chunk("velmyr-place", kStartPlace));
  append(header_later, chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
  append(header_later, chunk("IEND", {}));
  // Both chunks are whole and the file ends on a chunk boundary, yet without IEND even a readable
  // place must be refused.
  Bytes no_end = kSignature;
  append(no_end, chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
  append(no_end, text_chunk("velmyr-place", kStartPlace));
  Bytes huge_length = kSignature;
  // 0x80000000 is 2^31, one more than a PNG length may be. The file is also far shorter than that,
  // so the expected refusal requires the length to be judged before the data is looked for.
  append(huge_length, {0x80, 0, 0, 0, 'I', 'H', 'D', 'R'});
  append(huge_length, Bytes(64, 0));
  Bytes bad_type = kSignature;
  append(bad_type, {0, 0, 0, 0, 'I', 'H', '1', 'R', 0, 0, 0, 0});
  Bytes bad_check = png_with(text_chunk("velmyr-place", kStartPlace));
  // IEND takes the last 12 bytes and the IDAT check the 4 before them, so offset 20 from the end
  // falls within the 10 data bytes. The check was computed before the change and no longer
  // matches.
  bad_check[bad_check.size() - 20] ^= 0x01;  // inside the IDAT chunk's data

  struct Case {
    const char* name;
    Bytes file;
    const char* refusal;
  };
  // The order of the reader's tests shows in the expected words: the oversized file has no PNG
  // signature either, but must be refused for its size.
  const Case cases[] = {
      {"empty", {}, "it is not a PNG file"},
      {"text", bytes_of("velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15"),
       "it is not a PNG file"},
      {"gif", bytes_of("GIF89a\x01\x00\x01\x00"), "it is not a PNG file"},
      {"signature only", kSignature, "the PNG file is truncated"},
      {"no place", png_with({}), "the PNG file holds no Velmyr place"},
      {"only a description", png_with(text_chunk("Description", "a picture")),
       "the PNG file holds no Velmyr place"},
      {"keyword in other case", png_with(text_chunk("Velmyr-place", kStartPlace)),
       "the PNG file holds no Velmyr place"},
      {"two places", png_with(two_places), "the PNG file holds two Velmyr places"},
      {"header not first", header_later, "the PNG file is corrupt: it does not begin with its header"},
      {"no end", no_end, "the PNG file is truncated"},
      {"length beyond 2^31 - 1", huge_length,
       "the PNG file is corrupt: a chunk's length or type is not valid"},
      {"type not letters", bad_type, "the PNG file is corrupt: a chunk's length or type is not valid"},
      {"data changed", bad_check, "the PNG file is corrupt: its IDAT chunk fails its check"},
      {"text without keyword", png_with(chunk("tEXt", bytes_of("no separator"))),
       "the PNG file is corrupt: a text chunk has no keyword"},
      {"larger than 4 MiB", Bytes(kPlacePngMaxBytes + 1, 0x89),
       "the file is larger than 4 MiB, far larger than a saved picture"},
  };
  for (const Case& c : cases) {
    const PlaceReading reading = read_place_png(c.file);
    EXPECT_FALSE(reading.view) << c.name;
    EXPECT_EQ(reading.refusal, c.refusal) << c.name;
  }
}

TEST(PlacePng, APlaceThatIsNotGoodIsRefusedAsAPlace) {
  // The PNG around the place is well formed in both readings, so the refusal has to concern the
  // place text itself.
  const PlaceReading reading =
      read_place_png(png_with(text_chunk("velmyr-place", "velmyr=1&re=0&im=0&zoom=100&step=0&limit=15")));
  EXPECT_FALSE(reading.view);
  EXPECT_EQ(reading.refusal, "step=0 is not greater than 0");
  const PlaceReading long_one =
      read_place_png(png_with(text_chunk("velmyr-place", std::string(100000, 'v'))));
  EXPECT_EQ(long_one.refusal, "the place is longer than 200 characters");
}

// Every cut of a saved picture short of its end is refused as truncated, and every single changed
// bit after the signature as truncated or corrupt: no damaged file gives a place.
TEST(PlacePng, EveryCutAndEveryFlippedBitIsRefused) {
  const Bytes png = png_with(place_chunks(ViewState{}));
  // Size 0 is left out because an empty file is refused as not being a PNG. Sizes 1 to 7 hold only
  // part of the signature, and that already counts as truncated.
  for (std::size_t size = 1; size < png.size(); ++size) {
    const PlaceReading reading = read_place_png(std::span(png).first(size));
    ASSERT_EQ(reading.refusal, "the PNG file is truncated") << size;
  }
  for (std::size_t at = kSignature.size(); at < png.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes damaged = png;
      // A changed length can point past the end of the file or make the check be read from the
      // wrong bytes, which is why either refusal is accepted.
      damaged[at] ^= static_cast<std::uint8_t>(1u << bit);
      const PlaceReading reading = read_place_png(damaged);
      ASSERT_FALSE(reading.view) << at << "." << bit;
      ASSERT_TRUE(reading.refusal.starts_with("the PNG file is corrupt") ||
                  reading.refusal == "the PNG file is truncated")
          << at << "." << bit << ": " << reading.refusal;
    }
  }
}

}  // namespace
}  // namespace velmyr::explorer
