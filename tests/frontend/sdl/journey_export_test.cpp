/*
 * Checks exported journeys by decoding the GIF with giflib and comparing each frame, as colours,
 * with the screens obtained by playing the same journey through a test helper. Other tests cover
 * exports that must fail without leaving a file, the refusals of the journey reader, and the
 * recorder's output as it stands on disk after each write. The tests work in a directory that the
 * fixture makes before each one and removes afterwards.
 */
#include "frontend/sdl/journey_export.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "explorer/journey_text.h"
#include "explorer/place_text.h"
#include "frontend/scoped_process_state.h"
#include "frontend/sdl/journey_file.h"
#include "frontend/shared/palette_levels.h"
#include "support/played_journey.h"

namespace velmyr::frontend {
namespace {

using testing::ShownScreen;

// One frame of a GIF as giflib reads it back: each pixel's colour, and how long it shows.
struct DecodedFrame {
  std::vector<ShownColour> colours;
  // Stays -1 when the frame has no graphics control block, which no expected delay can match.
  int delay_centiseconds = -1;
};

struct DecodedGif {
  // True only when the whole file was decoded and every frame covers the full canvas.
  bool read = false;
  int width = 0, height = 0;
  bool loops = false;
  std::vector<DecodedFrame> frames;
};

DecodedGif decode_gif(const std::filesystem::path& path) {
  DecodedGif decoded;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return decoded;
  if (DGifSlurp(gif) == GIF_OK) {
    decoded.read = true;
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      for (int e = 0; e < image.ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = image.ExtensionBlocks[e];
        // The looping extension is recognised by its 11 bytes, an 8-byte application name and a
        // 3-byte code; the repeat count that follows is not looked at.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0")
          decoded.loops = true;
      }
      DecodedFrame frame;
      GraphicsControlBlock control{};
      if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.delay_centiseconds = control.DelayTime;
      // A frame's own colour map takes precedence over the file's global one, as the GIF format
      // has it.
      const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
      // Only frames that fill the canvas are accepted, so pixel p of the raster is pixel p of the
      // picture and nothing has to be composed from earlier frames. Any other frame takes back the
      // success noted above and ends the loop, which still leads to the close below.
      if (image.ImageDesc.Left != 0 || image.ImageDesc.Top != 0 || image.ImageDesc.Width != gif->SWidth ||
          image.ImageDesc.Height != gif->SHeight || !map) {
        decoded.read = false;
        break;
      }
      for (int p = 0; p < gif->SWidth * gif->SHeight; ++p) {
        const GifColorType c = map->Colors[image.RasterBits[p]];
        frame.colours.push_back({c.Red, c.Green, c.Blue});
      }
      decoded.frames.push_back(std::move(frame));
    }
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

// Comparing colours instead of palette indices leaves the GIF free to number its colours in
// another way than the screen does.
std::vector<ShownColour> colours_of(const ShownScreen& screen) {
  const ShownPalette palette = shown_palette(screen.palette);
  std::vector<ShownColour> colours;
  for (const std::uint8_t index : screen.memory) colours.push_back(palette[index]);
  return colours;
}

class JourneyExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("velmyr-journeys-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename());
    // Directory iteration has no specified order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

// The standard fixes the output of mt19937 for a given seed, and plain remainders are used instead
// of library distributions, so a seed gives the same draws everywhere.
explorer::Journey random_journey(std::uint32_t seed, int length) {
  std::mt19937 random(seed);
  explorer::Journey journey;
  int zooms = 0;
  for (int i = 0; i < length; ++i) {
    const int choice = static_cast<int>(random() % 4);
    if (choice == 0) {
      // Both positions lie in 0 to 199. Inside braces the two draws are evaluated from left to
      // right, so their order is fixed as well.
      journey.commands.push_back({explorer::JourneyCommand::Kind::press, 0,
                                  static_cast<std::int16_t>(random() % 200),
                                  static_cast<std::int16_t>(random() % 200)});
    } else if (choice == 1 && zooms < 5) {
      ++zooms;
      journey.commands.push_back({explorer::JourneyCommand::Kind::key, '+', 0, 0});
    } else {
      journey.commands.push_back({explorer::JourneyCommand::Kind::key,
                                  explorer::kJourneyKeys[random() % explorer::kJourneyKeys.size()], 0, 0});
    }
  }
  return journey;
}

TEST_F(JourneyExportTest, EveryFrameIsTheScreenAfterItsCommand) {
  for (const bool software : {false, true}) {
    SCOPED_TRACE(software ? "software arithmetic" : "native arithmetic");
    // Lives until the end of the pass, so it covers both the export and the replay, which gets the
    // same choice of arithmetic as an argument.
    const ScopedEnvironment no87("NO87", software ? "1" : nullptr);
    const explorer::Journey journey = random_journey(software ? 2 : 1, 40);
    const std::filesystem::path gif = dir_ / "journey.gif";
    ASSERT_EQ(export_journey(journey, gif.string(), 120), 0);
    // Nothing but the movie may remain, not even a temporary file. The second pass writes to the
    // same path, so it also covers replacing an existing movie.
    EXPECT_EQ(files(), std::vector<std::string>{"journey.gif"});
    const DecodedGif decoded = decode_gif(gif);
    ASSERT_TRUE(decoded.read);
    EXPECT_EQ(decoded.width, 320);
    EXPECT_EQ(decoded.height, 200);
    EXPECT_TRUE(decoded.loops);
    const std::vector<ShownScreen> screens = testing::played_screens(journey, software);
    // The start screen comes before the first command, so 40 commands make 41 frames.
    ASSERT_EQ(decoded.frames.size(), journey.commands.size() + 1);
    // Must hold before the loop, which indexes both lists by the same i.
    ASSERT_EQ(screens.size(), decoded.frames.size());
    for (std::size_t i = 0; i < screens.size(); ++i) {
      // GIF delays count hundredths of a second: the 120 ms asked for become 12.
      EXPECT_EQ(decoded.frames[i].delay_centiseconds, 12) << "frame " << i;
      // Compared with == inside ASSERT_TRUE so that a failure names the frame without printing its
      // 64000 colours.
      ASSERT_TRUE(decoded.frames[i].colours == colours_of(screens[i])) << "frame " << i;
    }
  }
}

TEST_F(JourneyExportTest, AMovieThatCannotBeWrittenLeavesNothing) {
  explorer::Journey journey = random_journey(3, 3);
  {
    SCOPED_TRACE("no such directory");
    EXPECT_EQ(export_journey(journey, (dir_ / "missing" / "out.gif").string(), 250), 1);
  }
  {
    SCOPED_TRACE("the journey's first picture overflows");
    // Far out: the step doubled 511 times over the start's, where the first picture overflows.
    journey.start.step = std::ldexp(explorer::kInitialStep, 511);
    // The zoom shrinks by the same power of two as the step grows, so their product stays that of
    // the initial step and a zoom of 100.
    journey.start.zoom = std::ldexp(100.0, -511);
    EXPECT_EQ(export_journey(journey, (dir_ / "far.gif").string(), 250), 1);
  }
  // Covers both attempts: no partial movie is left, and the missing directory was not created
  // either.
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(JourneyExportTest, JourneyFilesAreReadAndRecordedWhole) {
  const std::string good = explorer::journey_head(explorer::ViewState{}) + "+\ncentre 4 5\n";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(dir_ / "good.txt") << good;
  const explorer::JourneyReading reading = read_journey_file((dir_ / "good.txt").string());
  ASSERT_TRUE(reading.journey) << reading.refusal;
  EXPECT_EQ(reading.journey->commands.size(), 2u);

  struct Case {
    std::string path;
    std::string refusal;
  };
  // A file larger than any journey is cut at a line end: its last commands are too many.
  {
    std::ofstream huge(dir_ / "huge.txt");
    huge << explorer::journey_head(explorer::ViewState{});
    // 1500000 lines of 15 bytes make about 22.5 MB, and half as many commands again as the limit
    // of 1000000 named in the refusal. The enclosing block closes the file before the cases run.
    for (int i = 0; i < 1'500'000; ++i) huge << "centre 199 199\n";
  }
  const Case cases[] = {
      {(dir_ / "missing.txt").string(), "there is no such file"},
      {dir_.string(), "it is a directory, not a journey"},
      {"/dev/null", "it is not a regular file"},
      {(dir_ / "huge.txt").string(), "the journey is too long: it may hold at most 1000000 commands"},
  };
  for (const Case& c : cases) {
    const explorer::JourneyReading refused = read_journey_file(c.path);
    EXPECT_FALSE(refused.journey) << c.path;
    EXPECT_EQ(refused.refusal, c.refusal) << c.path;
  }

  JourneyRecordFile record;
  std::string why_not;
  // A failed open gives its reason through why_not and leaves the same record usable for the next
  // open.
  EXPECT_FALSE(record.open((dir_ / "missing" / "j.txt").string(), why_not));
  EXPECT_EQ(why_not, "its directory does not exist");
  ASSERT_TRUE(record.open((dir_ / "j.txt").string(), why_not)) << why_not;
  record.write(explorer::journey_head(explorer::ViewState{}));
  record.write("+\n");
  // Whole after each line, with the file still open.
  std::ifstream in(dir_ / "j.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            explorer::journey_head(explorer::ViewState{}) + "+\n");
}

}  // namespace
}  // namespace velmyr::frontend
