/*
 * Builds small PNG files in memory, byte by byte, and checks what the place reader makes of them:
 * the place text carried in a tEXt chunk, or the exact wording of a refusal. The helpers nest,
 * from bytes to chunks to whole files, so a test can break one rule of the format and leave the
 * rest sound. The chunk helper takes its check value from the code under test, which is why one
 * test pins that function to known values. Many files break more than one rule or lack a place, so
 * the expected messages also fix the order in which the reader checks things.
 */
#include "explorer/place_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmyr::explorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A string literal passed here ends at its first zero byte, because that is how a string_view
// measures one. Data with zeros in it is therefore written as a list of bytes.
Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// PNG stores its numbers with the high byte first: 13 becomes 0, 0, 0, 13.
void append_32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the check covers type and data but not the length. A
// chunk is thus 12 bytes longer than its data, a figure the offsets from a file's end further down
// rely on.
Bytes chunk(std::string_view type, const Bytes& data) {
  Bytes typed = bytes_of(type);
  append(typed, data);
  Bytes out;
  append_32(out, static_cast<std::uint32_t>(data.size()));
  append(out, typed);
  append_32(out, png_crc(typed));
  return out;
}

// One zero byte parts the keyword from the text, and nothing ends the text: its length follows
// from the chunk's.
Bytes text_chunk(std::string_view keyword, std::string_view text) {
  Bytes data = bytes_of(keyword);
  data.push_back(0);
  append(data, bytes_of(text));
  return chunk("tEXt", data);
}

// Eight bytes long; the flipped-bit test uses this size as its starting offset.
const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A whole 1 x 1 grey PNG, with `middle` between its header and its image data.
Bytes png_with(const Bytes& middle) {
  Bytes png = kSignature;
  append(png, chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
  append(png, middle);
  // This chunk comes directly after `middle`, so image data placed last in `middle` joins it in
  // one unbroken run. It takes 22 bytes and the end chunk 12, so the last 34 bytes of the file are
  // the same whatever `middle` is.
  append(png, chunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01}));
  append(png, chunk("IEND", {}));
  return png;
}

// The text of a default ViewState, as the poster test confirms. The step is the single-precision
// number nearest 0.02, written with the digits it has as a double.
const std::string kStartPlace = "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15";

// Every file here gets its checks from png_crc itself, so a wrong polynomial or byte order would
// agree with itself in the other tests. These two values come from outside: the usual CRC-32 check
// string, and the check that ends ordinary PNG files.
TEST(PlacePng, ChunkCheckIsCrc32) {
  EXPECT_EQ(png_crc(bytes_of("123456789")), 0xCBF43926u);
  EXPECT_EQ(png_crc(bytes_of("IEND")), 0xAE426082u);
}

TEST(PlacePng, ReadsThePlaceItsChunksCarry) {
  // Zoom and step belong together: 51200 is 512 times the initial 100, and the step is the initial
  // one divided by 512.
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

  // Ancillary chunks between the header and the image data do not matter.
  Bytes others = text_chunk("Software", "x");
  append(others, text_chunk("velmyr-place", kStartPlace));
  append(others, chunk("zTXt", {'a', 0, 0, 1, 2}));
  EXPECT_EQ(place_text_in_png(png_with(others)).text, kStartPlace);
}

// The IHDR chunk's data: width, height, bit depth, colour type, then the compression, filter and
// interlace methods.
Bytes header(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8, std::uint8_t colour = 0,
             std::uint8_t compression = 0, std::uint8_t filter = 0, std::uint8_t interlace = 0) {
  Bytes data;
  append_32(data, width);
  append_32(data, height);
  append(data, {depth, colour, compression, filter, interlace});
  return chunk("IHDR", data);
}

// A deflate stream of one 1 x 1 row of grey 8, its first bytes the zlib header.
const Bytes kOnePixelData = {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01};

// Adds nothing but the signature, so a case decides the order of all its chunks and can leave out
// even the header or the end.
Bytes png_of(std::initializer_list<Bytes> chunks) {
  Bytes png = kSignature;
  for (const Bytes& c : chunks) append(png, c);
  return png;
}

// Files laid out as PNG allows are taken whatever their picture: the format's limits and its ways of
// splitting the image data.
TEST(PlacePng, WholeFileLayoutsThatAreTaken) {
  const Bytes place = text_chunk("velmyr-place", kStartPlace);
  const Bytes end = chunk("IEND", {});
  const Bytes data = chunk("IDAT", kOnePixelData);
  // 65536 x 1 rows of grey 1 are 8 KiB, within what 10 bytes of deflate may stand for.
  const Bytes widest = header(65536, 1, 1, 0);
  struct Case {
    const char* name;
    Bytes file;
  };
  // The same ten bytes, one grey pixel, serve every picture here, including 16-bit grey with
  // alpha, so these cases pass only while the reader does not compare the unpacked rows with the
  // header. In the split case the two zlib header bytes, 0x78 and 0x9C, lie in different chunks
  // and must be joined before they are judged. A palette of 768 bytes is 256 colours, the most
  // allowed.
  const Case cases[] = {
      {"place after the image data", png_of({header(1, 1), data, place, end})},
      {"image data in three chunks, the zlib header split",
       png_of({header(1, 1), place, chunk("IDAT", {0x78}), chunk("IDAT", {0x9C, 0x63, 0x60}),
               chunk("IDAT", {0, 0, 0, 2, 0, 1}), end})},
      {"palette", png_of({header(1, 1, 8, 3), chunk("PLTE", {1, 2, 3}), place, data, end})},
      {"palette for a true-colour picture",
       png_of({header(1, 1, 8, 2), chunk("PLTE", Bytes(768, 7)), data, place, end})},
      {"interlaced grey and alpha 16", png_of({header(1, 1, 16, 4, 0, 0, 1), data, place, end})},
      {"65536 pixels wide", png_of({widest, data, place, end})},
      {"empty image data chunks around",
       png_of({header(1, 1), chunk("IDAT", {}), data, chunk("IDAT", {}), place, end})},
  };
  for (const Case& c : cases) {
    const PngPlaceText text = place_text_in_png(c.file);
    EXPECT_EQ(text.refusal, "") << c.name;
    EXPECT_EQ(text.text, kStartPlace) << c.name;
  }
}

// What does not hold as a whole PNG file is refused before its place is looked at.
TEST(PlacePng, LayoutRefusals) {
  const Bytes place = text_chunk("velmyr-place", kStartPlace);
  const Bytes end = chunk("IEND", {});
  // Deflate expands at most about 1032 to 1, so ten bytes can stand for roughly 10,000. A 30000 x
  // 30000 picture in grey 8 needs 900 million, and 65536 pixels of 8 bytes each need 524,288, so
  // both are refused without unpacking anything.
  const Bytes data = chunk("IDAT", kOnePixelData);
  Bytes trailing = png_of({header(1, 1), place, data, end});
  append(trailing, bytes_of("junk after the end"));
  // Put before each expected refusal in the loop, so the table holds only the part that differs.
  const std::string corrupt = "the PNG file is corrupt: ";
  struct Case {
    const char* name;
    Bytes file;
    std::string refusal;
  };
  // The preset dictionary case has a header that passes zlib's own test, as 0x78BB is 31 x 997;
  // only the dictionary flag in its second byte makes it unacceptable. Several palette cases carry
  // no place at all, and still expect the layout's refusal rather than the one for a missing
  // place. The palette of 771 bytes is 257 colours, one too many.
  const Case cases[] = {
      {"bytes after the end", trailing, "bytes follow its end"},
      {"zero pixels wide", png_of({header(0, 1), place, data, end}),
       "its picture of 0 x 1 pixels is not 1 to 65536 pixels each way"},
      {"zero pixels high", png_of({header(200, 0), place, data, end}),
       "its picture of 200 x 0 pixels is not 1 to 65536 pixels each way"},
      {"65537 pixels high", png_of({header(1, 65537), place, data, end}),
       "its picture of 1 x 65537 pixels is not 1 to 65536 pixels each way"},
      {"30000 x 30000 pixels in 10 bytes", png_of({header(30000, 30000), place, data, end}),
       "its image data are too short for a picture of 30000 x 30000 pixels"},
      {"65536 x 1 true colour 16 in 10 bytes", png_of({header(65536, 1, 16, 6), place, data, end}),
       "its image data are too short for a picture of 65536 x 1 pixels"},
      {"garbage image data", png_of({header(1, 1), place, chunk("IDAT", bytes_of("garbage")), end}),
       "its image data are not a zlib stream"},
      {"a preset dictionary", png_of({header(1, 1), place, chunk("IDAT", {0x78, 0xBB, 0, 0, 0, 1}), end}),
       "its image data are not a zlib stream"},
      {"one byte of image data", png_of({header(1, 1), place, chunk("IDAT", {0x78}), end}),
       "its image data are not a zlib stream"},
      {"no image data", png_of({header(1, 1), place, end}), "it has no image data"},
      {"image data split by a text", png_of({header(1, 1), data, place, data, end}),
       "its image data are not in one run of chunks"},
      {"an unknown critical chunk", png_of({header(1, 1), place, chunk("VLMR", {1}), data, end}),
       "it has a critical chunk, VLMR, that PNG does not define"},
      {"two header chunks", png_of({header(1, 1), place, header(1, 1), data, end}),
       "it has two header chunks"},
      {"header of 12 bytes", png_of({chunk("IHDR", Bytes(12, 1)), place, data, end}),
       "its header chunk is not 13 bytes long"},
      {"grey of depth 3", png_of({header(1, 1, 3, 0), place, data, end}),
       "its header's colour type 0 with bit depth 3 is not one that PNG has"},
      {"palette of depth 16", png_of({header(1, 1, 16, 3), place, data, end}),
       "its header's colour type 3 with bit depth 16 is not one that PNG has"},
      {"colour type 5", png_of({header(1, 1, 8, 5), place, data, end}),
       "its header's colour type 5 with bit depth 8 is not one that PNG has"},
      {"depth 255", png_of({header(1, 1, 255, 0), place, data, end}),
       "its header's colour type 0 with bit depth 255 is not one that PNG has"},
      {"compression method 1", png_of({header(1, 1, 8, 0, 1), place, data, end}),
       "its header names a compression, filter or interlace method that PNG does not have"},
      {"filter method 1", png_of({header(1, 1, 8, 0, 0, 1), place, data, end}),
       "its header names a compression, filter or interlace method that PNG does not have"},
      {"interlace method 2", png_of({header(1, 1, 8, 0, 0, 0, 2), place, data, end}),
       "its header names a compression, filter or interlace method that PNG does not have"},
      {"palette indices without a palette", png_of({header(1, 1, 8, 3), place, data, end}),
       "its picture of palette indices has no palette"},
      {"two palettes",
       png_of({header(1, 1, 8, 3), chunk("PLTE", {1, 2, 3}), chunk("PLTE", {1, 2, 3}), data, end}),
       "it has two palette chunks"},
      {"palette after the image data", png_of({header(1, 1, 8, 2), data, chunk("PLTE", {1, 2, 3}), end}),
       "its palette chunk follows its image data"},
      {"palette of a grey picture", png_of({header(1, 1, 8, 0), chunk("PLTE", {1, 2, 3}), data, end}),
       "its grey picture has a palette chunk"},
      {"palette of 4 bytes", png_of({header(1, 1, 8, 3), chunk("PLTE", {1, 2, 3, 4}), data, end}),
       "its palette chunk does not hold 1 to 256 colours"},
      {"palette of 257 colours", png_of({header(1, 1, 8, 3), chunk("PLTE", Bytes(771, 0)), data, end}),
       "its palette chunk does not hold 1 to 256 colours"},
      {"end with data", png_of({header(1, 1), place, data, chunk("IEND", {0})}),
       "its end chunk is not empty"},
  };
  for (const Case& c : cases) {
    const PlaceReading reading = read_place_png(c.file);
    EXPECT_FALSE(reading.view) << c.name;
    EXPECT_EQ(reading.refusal, corrupt + c.refusal) << c.name;
  }
}

TEST(PlacePng, Refusals) {
  // Both places are the same, yet the file is refused: what counts is their number, not whether
  // they disagree.
  Bytes two_places = text_chunk("velmyr-place", kStartPlace);
  append(two_places, text_chunk("velmyr-place", kStartPlace));
  Bytes header_later = kSignature;
  append(header_later, text_chunk("velmyr-place", kStartPlace));
  append(header_later, chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
  append(header_later, chunk("IEND", {}));
  // Lacks image data as well as an end, and the missing end is what must be reported.
  Bytes no_end = kSignature;
  append(no_end, chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
  append(no_end, text_chunk("velmyr-place", kStartPlace));
  // The length is 2^31, one above the largest PNG allows. Only 64 bytes follow, so the expected
  // message also shows that the length is judged before the reader asks whether that many bytes
  // are there.
  Bytes huge_length = kSignature;
  append(huge_length, {0x80, 0, 0, 0, 'I', 'H', 'D', 'R'});
  append(huge_length, Bytes(64, 0));
  // Its check is wrong too, but the refusal must name the type.
  Bytes bad_type = kSignature;
  append(bad_type, {0, 0, 0, 0, 'I', 'H', '1', 'R', 0, 0, 0, 0});
  Bytes bad_check = png_with(text_chunk("velmyr-place", kStartPlace));
  // The last 16 bytes are this chunk's check and the end chunk, and the ten data bytes lie just
  // before them, so 20 from the end hits the seventh. A change to `png_with` that alters its tail
  // would move this.
  bad_check[bad_check.size() - 20] ^= 0x01;  // inside the IDAT chunk's data

  struct Case {
    const char* name;
    Bytes file;
    const char* refusal;
  };
  // The oversized file consists of 0x89 bytes and so has no valid signature either; expecting the
  // size message means size is checked first. Keywords are matched with regard to case.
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

// A poster is far larger than a saved picture: read with a poster's limit, its place is found after
// every chunk's check; with a saved picture's, it is refused for its size alone.
TEST(PlacePng, APosterLargerThanASavedPictureReadsWithAPostersLimit) {
  Bytes middle = place_chunks(ViewState{});
  // The data alone fill a saved picture's limit, so the chunks around them put the file past it.
  Bytes image_data(kPlacePngMaxBytes, 0x5A);
  image_data[0] = 0x78;  // a zlib stream's header
  image_data[1] = 0x9C;
  append(middle, chunk("IDAT", image_data));
  const Bytes poster = png_with(middle);
  const PlaceReading as_poster = read_place_png(poster, kPosterPngMaxBytes);
  ASSERT_TRUE(as_poster.view) << as_poster.refusal;
  EXPECT_EQ(place_text(*as_poster.view), kStartPlace);
  EXPECT_EQ(read_place_png(poster).refusal, "the file is larger than 4 MiB, far larger than a saved picture");
  Bytes damaged = poster;
  // Behind the large chunk's data come its 4-byte check and the 34 bytes `png_with` adds, so 100
  // from the end is still within those data.
  damaged[damaged.size() - 100] ^= 1;
  EXPECT_EQ(read_place_png(damaged, kPosterPngMaxBytes).refusal, "the PNG file is corrupt: its IDAT chunk fails its check");
  // Asks about a size without building a file of 4 GiB. The limit itself is allowed; one byte more
  // is not.
  EXPECT_EQ(png_size_refusal(kPosterPngMaxBytes + 1, kPosterPngMaxBytes),
            "the file is larger than 4 GiB, far larger than a poster");
  EXPECT_EQ(png_size_refusal(kPosterPngMaxBytes, kPosterPngMaxBytes), "");
}

// The PNG is sound here, so the refusal is the place text's own, without the words about a corrupt
// file.
TEST(PlacePng, APlaceThatIsNotGoodIsRefusedAsAPlace) {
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
  // Starts at 1 because an empty file is refused as not a PNG at all. Cuts of 1 to 7 bytes end
  // inside the signature and must still count as truncated.
  for (std::size_t size = 1; size < png.size(); ++size) {
    const PlaceReading reading = read_place_png(std::span(png).first(size));
    ASSERT_EQ(reading.refusal, "the PNG file is truncated") << size;
  }
  // Skips the signature, since without it a file is refused as not a PNG, which neither message
  // below matches.
  for (std::size_t at = kSignature.size(); at < png.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes damaged = png;
      damaged[at] ^= static_cast<std::uint8_t>(1u << bit);
      const PlaceReading reading = read_place_png(damaged);
      ASSERT_FALSE(reading.view) << at << "." << bit;
      // CRC-32 catches any single changed bit in a type, its data or the check. The length lies
      // outside the check: raising the header's 13 to 8205 makes the chunk run past the end of the
      // file, which reads as truncated, hence the second message.
      ASSERT_TRUE(reading.refusal.starts_with("the PNG file is corrupt") ||
                  reading.refusal == "the PNG file is truncated")
          << at << "." << bit << ": " << reading.refusal;
    }
  }
}

}  // namespace
}  // namespace velmyr::explorer
