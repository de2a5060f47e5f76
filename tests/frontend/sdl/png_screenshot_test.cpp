/*
 * Tests that a saved screenshot holds the screen's pixels and palette exactly, takes the next free
 * name and reports each failure in words. The fixture gives each test an empty current directory,
 * because save_screenshot names its files relative to it and numbering therefore starts at
 * velmyr-0001.png. patterned_screen makes the input, and decode reads the file back through libpng
 * for comparison with that same input. The failure test prepares one unusable directory after
 * another, some of them mounted through SmallFileSystem, and expects a reason and no file name
 * from each.
 */
#include "frontend/sdl/png_screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "explorer/place_png.h"
#include "explorer/place_text.h"

namespace velmyr::frontend {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// What a PNG file holds, as libpng reads it back without any transformation.
struct DecodedPng {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  int interlace = 0;
  int palette_entries = 0;
  std::array<png_color, 256> palette{};
  std::array<std::uint8_t, kWidth * kHeight> pixels{};
};

// libpng requires that an error handler does not return. This one jumps back to the setjmp in
// read_png, and prints nothing, unlike the default handler.
void stop_on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Fills `out`; false when libpng cannot read the file or it is not a 320 x 200 one-byte-per-pixel
// image. No object with a destructor lives in this frame, so libpng's longjmp is safe.
bool read_png(std::FILE* file, DecodedPng* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_on_error, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // A libpng error in any call below lands here with a nonzero value. Both structures are freed,
  // the file stays open for the caller, and `out` may be partly filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out->width, &out->height, &out->bit_depth, &out->colour_type, &out->interlace,
               nullptr, nullptr);
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &out->palette_entries) != 0) {
    for (int i = 0; i < out->palette_entries && i < 256; ++i)
      out->palette[static_cast<std::size_t>(i)] = palette[i];
  }
  // Checked before any row is read: png_read_row writes as many bytes as the row has, and pixels
  // has room for exactly 200 rows of 320. The colour type is left for the tests to check.
  const bool readable = out->width == kWidth && out->height == kHeight && out->bit_depth == 8 &&
                        out->interlace == PNG_INTERLACE_NONE && png_get_rowbytes(png, info) == kWidth;
  if (readable) {
    for (int y = 0; y < kHeight; ++y) png_read_row(png, out->pixels.data() + y * kWidth, nullptr);
    // Reads on to the end of the file, so damage after the last row also makes the file
    // unreadable.
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return readable;
}

// Gives an empty string for a file that cannot be opened.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// access follows symbolic links, so a link whose target is missing counts as not existing.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A screen in which every palette index occurs and the palette spans every 6-bit level in each
// primary, with no two entries alike.
screen::ScreenState patterned_screen(int seed) {
  screen::ScreenState s;
  s.mode = screen::kGraphicsMode;
  // The sum is cut to a byte, so it wraps at 256. Since 7 is odd, the first 256 pixels of a row
  // already take all 256 values. The top left pixel equals the seed, which tells the pictures of
  // two seeds apart.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      s.memory[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(x * 7 + y * 13 + seed);
  // Red repeats every 64 entries and so does blue, but green then differs: with seed 0, entries 1
  // and 65 both have red 1 and blue 8, with green 0 and 16.
  for (int i = 0; i < 256; ++i) {
    s.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 64),
                                              static_cast<std::uint8_t>((i / 4 + seed) % 64),
                                              static_cast<std::uint8_t>((i * 5 + 3) % 64)};
  }
  return s;
}

// The 8-bit intensity a 6-bit level is shown at: level / 63 of full scale, to the nearest step.
int eight_bit(int level) { return static_cast<int>(std::lround(level * 255.0 / 63.0)); }

// Runs each test in a fresh empty directory, the current directory while it runs.
class PngScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmyr-shot-XXXXXX").string();
    // mkdtemp writes the name it chose over the XXXXXX in the string itself, which is why the
    // pattern is a modifiable string that is read afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }

  void TearDown() override {
    // The test directory is left before it is removed, so the process does not stay in a deleted
    // directory and the next SetUp finds a valid home.
    std::filesystem::current_path(home_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Uses EXPECT with a plain return, since gtest's ASSERT macros work only in functions returning
  // void. A file that cannot be opened yields a zeroed DecodedPng.
  static DecodedPng decode(const std::string& path) {
    DecodedPng png;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) return png;
    EXPECT_TRUE(read_png(f, &png)) << path;
    std::fclose(f);
    return png;
  }

  std::filesystem::path home_;
  std::filesystem::path dir_;
};

TEST_F(PngScreenshotTest, HoldsTheScreenIndexedWithItsPalette) {
  const screen::ScreenState s = patterned_screen(0);
  const std::string path = save_screenshot(s).name;
  ASSERT_EQ(path, "velmyr-0001.png");
  const DecodedPng png = decode(path);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
  ASSERT_EQ(png.palette_entries, 256);
  for (std::size_t i = 0; i < 256; ++i) {
    const screen::PaletteColour& c = s.palette[i];
    EXPECT_EQ(png.palette[i].red, eight_bit(c.red)) << i;
    EXPECT_EQ(png.palette[i].green, eight_bit(c.green)) << i;
    EXPECT_EQ(png.palette[i].blue, eight_bit(c.blue)) << i;
  }
  // ASSERT stops at the first wrong pixel, which the message gives as x and y; EXPECT could print
  // 64000 failures.
  for (std::size_t i = 0; i < s.memory.size(); ++i)
    ASSERT_EQ(png.pixels[i], s.memory[i]) << "pixel " << i % 320 << ", " << i / 320;
}

// With a place, the same pixels and palette, and the place's text chunks, which libpng reads back as
// they were written and the place reader finds; without one, no text chunk at all.
TEST_F(PngScreenshotTest, CarriesItsPlaceBesideTheSamePixels) {
  const screen::ScreenState s = patterned_screen(3);
  const std::string place = "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=120";
  ASSERT_EQ(save_screenshot(s).name, "velmyr-0001.png");
  ASSERT_EQ(save_screenshot(s, place).name, "velmyr-0002.png");
  const DecodedPng without = decode("velmyr-0001.png");
  const DecodedPng with = decode("velmyr-0002.png");
  EXPECT_EQ(with.pixels, without.pixels);
  EXPECT_EQ(std::memcmp(with.palette.data(), without.palette.data(), sizeof with.palette), 0);

  const std::string bytes = file_bytes("velmyr-0002.png");
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  // The place goes from text to file to view and back to text, and has to come out character for
  // character, long step value included.
  const explorer::PlaceReading reading = explorer::read_place_png(data);
  ASSERT_TRUE(reading.view) << reading.refusal;
  EXPECT_EQ(explorer::place_text(*reading.view), place);
  // The length 12 takes in the zero byte after the 11 letters of "Description". That byte ends the
  // keyword in a PNG text chunk, and uncompressed text follows it directly.
  EXPECT_NE(bytes.find(std::string("Description\0", 12) + explorer::place_description(*reading.view)),
            std::string::npos);
  const std::string plain = file_bytes("velmyr-0001.png");
  EXPECT_EQ(plain.find("tEXt"), std::string::npos);
  EXPECT_EQ(explorer::read_place_png(std::vector<std::uint8_t>(plain.begin(), plain.end())).refusal,
            "the PNG file holds no Velmyr place");
}

TEST_F(PngScreenshotTest, EveryLevelGetsItsNearestIntensity) {
  // 0 and 63 are the ends of the 8-bit range, and every level between takes its nearest 8-bit value.
  screen::ScreenState s = patterned_screen(1);
  // Replaces the first 64 entries with red rising and green falling, so entry number and red level
  // are the same and each level is also seen in a second primary.
  for (int level = 0; level < 64; ++level)
    s.palette[static_cast<std::size_t>(level)] = {static_cast<std::uint8_t>(level),
                                                  static_cast<std::uint8_t>(63 - level),
                                                  static_cast<std::uint8_t>(level)};
  const DecodedPng png = decode(save_screenshot(s).name);
  // Written out by hand, so that a mistake in eight_bit cannot hide behind itself. Level 32 gives
  // 129.52 and must become 130, where cutting off would give 129; level 31 gives 125.48 and stays
  // 125.
  const struct {
    int level, intensity;
  } anchors[] = {{0, 0}, {1, 4}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
  for (const auto& a : anchors)
    EXPECT_EQ(png.palette[static_cast<std::size_t>(a.level)].red, a.intensity) << a.level;
  for (int level = 0; level < 64; ++level) {
    EXPECT_EQ(png.palette[static_cast<std::size_t>(level)].red, eight_bit(level)) << level;
    EXPECT_EQ(png.palette[static_cast<std::size_t>(level)].green, eight_bit(63 - level)) << level;
  }
}

TEST_F(PngScreenshotTest, NextSaveTakesTheNextNumberAndLeavesEarlierFilesAlone) {
  const std::string first = save_screenshot(patterned_screen(0)).name;
  ASSERT_EQ(first, "velmyr-0001.png");
  const std::string first_bytes = file_bytes(first);
  const std::string second = save_screenshot(patterned_screen(5)).name;
  ASSERT_EQ(second, "velmyr-0002.png");
  EXPECT_EQ(file_bytes(first), first_bytes);
  EXPECT_NE(file_bytes(second), first_bytes);
  // The first pixel is the seed of each picture, so 0 and 5 show that each name holds its own
  // screen.
  EXPECT_EQ(decode(first).pixels[0], 0);
  EXPECT_EQ(decode(second).pixels[0], 5);
}

TEST_F(PngScreenshotTest, NamesAlreadyTakenAreSkippedNotReplaced) {
  // A file, a directory and a link to a file not yet there: none is written through.
  std::ofstream("velmyr-0001.png") << "not mine";
  std::filesystem::create_directory("velmyr-0002.png");
  std::filesystem::create_symlink("elsewhere.png", "velmyr-0003.png");
  EXPECT_EQ(save_screenshot(patterned_screen(0)).name, "velmyr-0004.png");
  EXPECT_EQ(file_bytes("velmyr-0001.png"), "not mine");
  EXPECT_TRUE(std::filesystem::is_directory("velmyr-0002.png"));
  // Writing through the link would have created its target.
  EXPECT_FALSE(exists("elsewhere.png"));
  // The file just saved as number 4 is now itself a taken name.
  EXPECT_EQ(save_screenshot(patterned_screen(0)).name, "velmyr-0005.png");
}

// A small file system of its own for the test (root only): full after a few kilobytes, or read-only.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& where, unsigned long flags, const char* options)
      : where_(where) {
    std::filesystem::create_directory(where_);
    // Mounting needs privileges. A refusal is only recorded, and the case that wanted the file
    // system is then skipped.
    mounted_ = ::mount("velmyr-test", where_.c_str(), "tmpfs", flags, options) == 0;
  }
  ~SmallFileSystem() {
    // Unmounting fails while the current directory is inside the mount, so the process has to have
    // moved out before this runs.
    if (mounted_) ::umount(where_.c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

TEST_F(PngScreenshotTest, EachFailureSaysWhyAndLeavesNoFile) {
  const std::string every_name_taken =
      "every name from velmyr-0001.png to velmyr-9999.png is taken in the current directory";
  // Held until the test body ends, which is before TearDown deletes the directories the mounts sit
  // on. The objects are held by pointer because a copy made when the vector grows would unmount
  // the file system on its destruction.
  std::vector<std::unique_ptr<SmallFileSystem>> mounts;
  struct Case {
    const char* what;
    std::function<bool(const std::filesystem::path&)> prepare;  // false: the case cannot be made here
    std::string failure;
  };
  // The order matters: the position in this array numbers the directories, and the checks after
  // the loop refer to the last case as case4.
  const Case cases[] = {
      {"directory removed",
       [](const std::filesystem::path& d) {
         std::filesystem::create_directory(d);
         std::filesystem::current_path(d);
         // Linux lets a process remove its own current directory. d no longer exists afterwards,
         // which is why the later steps ask for it first.
         std::filesystem::remove(d);
         return true;
       },
       "the current directory no longer exists"},
      {"file system full",
       [&mounts](const std::filesystem::path& d) {
         // The picture has 64000 pixels of noise and the file system 8192 bytes, so a file can be
         // begun but not finished.
         mounts.push_back(std::make_unique<SmallFileSystem>(d, 0, "size=8k"));
         if (!mounts.back()->mounted()) return false;
         std::filesystem::current_path(d);
         return true;
       },
       "the file system of the current directory is full"},
      {"read-only file system",
       [&mounts](const std::filesystem::path& d) {
         mounts.push_back(std::make_unique<SmallFileSystem>(d, MS_RDONLY, "size=64k"));
         if (!mounts.back()->mounted()) return false;
         std::filesystem::current_path(d);
         return true;
       },
       "the current directory is on a read-only file system"},
      {"no permission",
       [](const std::filesystem::path& d) {
         if (::geteuid() == 0) return false;  // root may write anywhere
         std::filesystem::create_directory(d);
         // Read and execute allow entering the directory; without write, no file can be created in
         // it.
         std::filesystem::permissions(
             d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         std::filesystem::current_path(d);
         return true;
       },
       "there is no permission to create files in the current directory"},
      {"every name taken",
       [](const std::filesystem::path& d) {
         std::filesystem::create_directory(d);
         std::filesystem::current_path(d);
         // Takes all 9999 names with empty files. The size checks below rely on their being empty.
         for (int n = 1; n <= 9999; ++n) {
           std::array<char, 32> name{};
           std::snprintf(name.data(), name.size(), "velmyr-%04d.png", n);
           std::ofstream{name.data()};
         }
         return true;
       },
       every_name_taken},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number advances for skipped cases as well, so a directory's name does not depend on
    // which cases could be made.
    const std::filesystem::path d = dir_ / ("case" + std::to_string(index++));
    if (!c.prepare(d)) {
      std::filesystem::current_path(dir_);
      continue;
    }
    // Noise compresses badly, so the full file system fills up in the middle of the picture.
    screen::ScreenState s = patterned_screen(0);
    std::uint32_t x = 12345;
    for (std::uint8_t& p : s.memory) {
      // A linear congruential generator whose 32-bit arithmetic wraps on purpose. The top byte is
      // used because the low bits of such a generator repeat after short periods.
      x = x * 1103515245u + 12345u;
      p = static_cast<std::uint8_t>(x >> 24);
    }
    const ScreenshotResult result = save_screenshot(s);
    EXPECT_EQ(result.name, "");
    EXPECT_EQ(result.failure, c.failure);
    if (std::filesystem::exists(d)) {
      // An empty velmyr-0001.png passes, since the last case creates one itself; one with content
      // would be a remnant of the failed save.
      EXPECT_FALSE(std::filesystem::exists(d / "velmyr-0001.png") &&
                   std::filesystem::file_size(d / "velmyr-0001.png") != 0)
          << "a partial file was left behind";
    }
    // Leaves the case's directory so that its mount can be released, then gives the owner full
    // rights again. Errors are ignored because a read-only file system refuses the change.
    std::filesystem::current_path(dir_);
    std::error_code ignored;
    if (std::filesystem::exists(d))
      std::filesystem::permissions(d, std::filesystem::perms::owner_all, ignored);
  }
  // The last name was not overwritten, and numbering did not run on into five digits.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "case4" / "velmyr-9999.png"), 0u);
  EXPECT_FALSE(exists("case4/velmyr-10000.png"));
}

TEST(PngScreenshotWriter, AFailingWriteGivesItsErrno) {
  // /dev/full opens normally but refuses written data with ENOSPC. The error therefore has to be
  // noticed within write_screenshot_png, buffered bytes included, and the file is left for the
  // caller to close.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(write_screenshot_png(full, screen::ScreenState{}), ENOSPC);
  std::fclose(full);
}

}  // namespace
}  // namespace velmyr::frontend
