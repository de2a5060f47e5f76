// The real program's command line and its places: refusals, help and version, a start at a place
// given as text or as a saved picture, and Print Screen's picture taken back to its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "explorer/place_png.h"
#include "explorer/place_text.h"
#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_server_suite.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

// Launches the real program on a private X server and checks what a user would meet: its exit
// status, its text and the picture in its window. The fixture gives each test its own folder,
// which is also the program's working directory, so files made by the test and files saved by the
// program lie side by side. Small PNG files are built byte by byte here, so that each can be
// broken in one chosen way. Expected pictures come from reference_picture, given a place and the
// keys pressed since. A run that opens a window has to show its picture before any key is sent,
// and has to end before its saved file is read.
constexpr int kWaitMs = 20000;

// A file that cannot be opened gives an empty vector, with no error raised here.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// a program is launched to read it.
void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes one PNG chunk: the data's length, the type, the data, then the checksum. The checksum
// covers type and data but not the length, so those two are first joined into one contiguous
// string.
void append_chunk(std::string& png, const std::string& type, const std::string& data) {
  const std::string typed = type + data;
  auto append_32 = [&](std::uint32_t v) {
    // PNG numbers go most significant byte first: a length of 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
  };
  append_32(static_cast<std::uint32_t>(data.size()));
  png += typed;
  append_32(explorer::png_crc(std::span(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size())));
}

// A PNG of one grey pixel, with a text chunk when keyword is given.
std::string small_png(const std::string& keyword = {}, const std::string& text = {}) {
  std::string png = "\x89PNG\r\n\x1a\n";
  // The explicit count of 13 is needed because the literal holds zero bytes; without it the string
  // would end at the first one and the header would be empty.
  append_chunk(png, "IHDR", std::string("\0\0\0\1\0\0\0\1\x08\0\0\0\0", 13));
  // A zero byte parts keyword from text. It is built by count, since appending "\0" as a literal
  // would add nothing.
  if (!keyword.empty()) append_chunk(png, "tEXt", keyword + std::string(1, '\0') + text);
  append_chunk(png, "IDAT", std::string("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10));
  append_chunk(png, "IEND", "");
  return png;
}

class PlacesTest : public XServerSuite {
 protected:
  void SetUp() override {
    XServerSuite::SetUp();
    // A skip or fatal failure in the base class only returns from that function, so it has to be
    // asked about here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    // The process id keeps test runs going on at once apart, and the test's name keeps the tests
    // of one run apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("velmyr-places-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The working directory is the test's folder, so a picture the program saves under a bare name
  // lands in dir_. The caller owns the program through the returned pointer.
  std::unique_ptr<ProgramUnderTest> launch(const std::vector<std::string>& arguments) {
    Launch how = launch_with({"VELMYR_SCALE=1"});
    how.arguments = arguments;
    how.working_directory = dir_.string();
    return std::make_unique<ProgramUnderTest>(server_->name(), how);
  }

  std::filesystem::path dir_;
};

// Each refusal: one line on standard error, exit status 2, nothing on the terminal, no window.
TEST_F(PlacesTest, RefusalsSayWhatIsWrongAndEndWithStatusTwo) {
  // Stops right after "limit=", so that each case adds its own number: 15 is accepted, while 0,
  // 255 and 300 fall outside 1 to 254.
  const std::string start = "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=";
  write_file(dir_ / "notes.txt", "hello\n");
  write_file(dir_ / "plain.png", "\x89PNG\r\n\x1a\n");
  write_file(dir_ / "no-place.png", small_png());
  write_file(dir_ / "start.png", small_png("velmyr-place", start + "15"));
  write_file(dir_ / "bad-place.png", small_png("velmyr-place", start + "300"));
  std::string corrupt = small_png("velmyr-place", start + "15");
  // The signature takes 8 bytes and the header chunk 25, then come 4 of length and 4 of type, so
  // the text chunk's data starts at byte 41. Byte 50 is the "a" of "velmyr-place", which becomes
  // "A". Length and type stay intact, so the checksum is what gives the damage away.
  corrupt[50] ^= 0x20;  // inside the text chunk's data
  write_file(dir_ / "corrupt.png", corrupt);
  write_file(dir_ / "trailing.png", small_png("velmyr-place", start + "15") + "more");
  const std::filesystem::path huge = dir_ / "huge.png";
  {
    // The inner block closes the stream before the file is used. Left open, it could still hold
    // the signature in its buffer while the program reads the file.
    std::ofstream out(huge, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n";
  }
  // One byte over the limit is the smallest size that counts as too large.
  std::filesystem::resize_file(huge, explorer::kPosterPngMaxBytes + 1);  // sparse: no disk taken
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const std::string d = dir_.string() + "/";
  // Each line is compared in full, so a change of wording in the program needs the same change
  // here. After "--" even "--place" is a file name, hence the missing file. A second place is
  // refused whether it comes as text or as a picture.
  const Case cases[] = {
      {{"--bogus"}, "velmyr: unknown option --bogus (velmyr --help lists the options)"},
      {{"-x"}, "velmyr: unknown option -x (velmyr --help lists the options)"},
      {{"--place"},
       "velmyr: --place needs a place's text, such as "
       "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15"},
      {{"--place", start + "255"}, "velmyr: --place: limit=255 is not a whole number from 1 to 254"},
      {{"--place=" + start + "0"}, "velmyr: --place: limit=0 is not a whole number from 1 to 254"},
      {{"--place", "velmyr=1&re=inf&im=0&zoom=100&step=0.019999999552965164&limit=15"},
       "velmyr: --place: re=inf is not a finite number"},
      {{"--place", "velmyr=1&re=0&im=0&zoom=100&step=-1&limit=15"},
       "velmyr: --place: step=-1 is not greater than 0"},
      {{"--place", "velmyr=1&re=0&im=0&zoom=400&step=0.019999999552965164&limit=15"},
       "velmyr: --place: zoom=400 does not belong with step=0.019999999552965164, whose zoom is 100"},
      {{"--place", std::string(201, 'x')}, "velmyr: --place: the place is longer than 200 characters"},
      {{"--place", "velmyr=1&re=1e-400&im=0&zoom=100&step=0.019999999552965164&limit=15"},
       "velmyr: --place: re=1e-400 is too close to 0 for a binary64 number, which would hold it as 0"},
      {{"--place", "http://127.0.0.1:8000/"},
       "velmyr: --place: the address holds no place, which follows a # in a Velmyr link"},
      {{d + "trailing.png"}, "velmyr: " + d + "trailing.png: the PNG file is corrupt: bytes follow its end"},
      {{"--place", start + "15", start + "15"}, "velmyr: only one place can be given"},
      {{d + "missing.png"}, "velmyr: " + d + "missing.png: there is no such file"},
      {{d + "notes.txt"}, "velmyr: " + d + "notes.txt: it is not a PNG file"},
      {{d + "plain.png"}, "velmyr: " + d + "plain.png: the PNG file is truncated"},
      {{d + "no-place.png"}, "velmyr: " + d + "no-place.png: the PNG file holds no Velmyr place"},
      {{d + "bad-place.png"},
       "velmyr: " + d + "bad-place.png: limit=300 is not a whole number from 1 to 254"},
      {{d + "corrupt.png"},
       "velmyr: " + d + "corrupt.png: the PNG file is corrupt: its tEXt chunk fails its check"},
      {{"--", "--place"}, "velmyr: --place: there is no such file"},
      {{d + "start.png", "--place", start + "15"}, "velmyr: only one place can be given"},
      {{huge.string()},
       "velmyr: " + huge.string() + ": the file is larger than 4 GiB, far larger than a poster"},
      {{d}, "velmyr: " + d + ": it is a directory, not a saved picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto program = launch(c.arguments);
    const std::optional<int> code = program->wait_exit(kWaitMs);
    // Stops the test if the program is still running, since the next line reads the status out of
    // the optional.
    ASSERT_TRUE(code.has_value()) << program->outputs();
    EXPECT_EQ(*code, 2) << program->outputs();
    EXPECT_EQ(program->error_output(), c.line + "\n");
    EXPECT_EQ(program->terminal_output(), "");
  }
  // Zero means that no window was found, which here is the pass.
  EXPECT_EQ(find_window(server_->display(), "Velmyr", 200), 0u);
}

TEST_F(PlacesTest, HelpAndVersionPrintAndEnd) {
  struct Case {
    std::vector<std::string> arguments;
    std::string first_line;
  };
  // Help wins over an unknown option beside it: "--help --bogus" prints the usage and ends with 0,
  // not 2.
  const Case cases[] = {
      {{"--help"}, "Usage: velmyr [PLACE.png | --place TEXT]"},
      {{"--version"}, "velmyr 1.0 (places of the form velmyr=1)"},
      {{"--help", "--bogus"}, "Usage: velmyr [PLACE.png | --place TEXT]"},
      {{"-h"}, "Usage: velmyr [PLACE.png | --place TEXT]"},
      {{"-V"}, "velmyr 1.0 (places of the form velmyr=1)"},
  };
  for (const Case& c : cases) {
    const auto program = launch(c.arguments);
    const std::optional<int> code = program->wait_exit(kWaitMs);
    ASSERT_TRUE(code.has_value()) << program->outputs();
    EXPECT_EQ(*code, 0);
    // The terminal turns each newline into CR LF, so the first line ends at the first CR. Without
    // a CR, find gives npos and the whole output is compared.
    EXPECT_EQ(program->terminal_output().substr(0, program->terminal_output().find('\r')), c.first_line);
    EXPECT_EQ(program->error_output(), "");
  }
}

// --place takes the place in every form a user holds it: the page's whole address, its fragment, and
// a line with blanks around it.
TEST_F(PlacesTest, PlaceTakesThePagesAddressAndFragment) {
  // Zoom and step have to agree: 51200 is 512 times the starting zoom of 100, and this step is the
  // starting step divided by 512.
  const std::string text = "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=40";
  const std::optional<explorer::ViewState> place = explorer::read_place(text).view;
  ASSERT_TRUE(place);
  // One reference serves both forms, as they name the same place.
  const std::vector<Rgb> expected = reference_picture({}, place);
  for (const std::string& form : {"http://127.0.0.1:8000/?VELMYR_THREADS=2#" + text, "  #" + text + "\n"}) {
    SCOPED_TRACE(form);
    const auto program = launch({"--place", form});
    Window window = find_window(server_->display(), "Velmyr", kWaitMs);
    ASSERT_NE(window, 0u) << program->outputs();
    EXPECT_EQ(wait_for_picture(server_->display(), window, expected, 1, 30000), 0u) << program->outputs();
    press_key(server_->name(), window, "Escape");
    EXPECT_EQ(program->wait_exit(kWaitMs), std::optional<int>(0)) << program->outputs();
    EXPECT_EQ(program->error_output(), "");
  }
}

// --place and a saved picture start the run at the place: the window's first picture is the place's
// (panel included); Print Screen there saves a picture that holds the view, and that picture, opened,
// starts a new run at the same screen.
TEST_F(PlacesTest, StartsAtAPlaceAndPrintScreenKeepsIt) {
  const std::string text = "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=40";
  const std::optional<explorer::ViewState> place = explorer::read_place(text).view;
  ASSERT_TRUE(place);
  {
    const auto program = launch({"--place", text});
    Window window = find_window(server_->display(), "Velmyr", kWaitMs);
    ASSERT_NE(window, 0u) << program->outputs();
    EXPECT_EQ(wait_for_picture(server_->display(), window, reference_picture({}, place), 1, 30000), 0u)
        << program->outputs();
    // Two pans and a zoom, then Print Screen.
    for (const char* key : {"6", "8", "plus"}) press_key(server_->name(), window, key);
    // The same three presses in the same order as those sent to the window; the reference is drawn
    // from this list, so the two must be changed together.
    const std::vector<Key> keys = {{'6', "6"}, {'8', "8"}, {'+', "plus"}};
    // The last key's picture must be on screen before Print Screen is pressed, so that the saved
    // view is the one after all three keys.
    EXPECT_EQ(wait_for_picture(server_->display(), window, reference_picture(keys, place), 1, 30000), 0u);
    press_key(server_->name(), window, "Print");
    // The program names the saved file on standard error; Escape is held back until that has been
    // seen.
    EXPECT_TRUE(program->wait_for_error_text("velmyr-0001.png\n", kWaitMs)) << program->outputs();
    press_key(server_->name(), window, "Escape");
    ASSERT_EQ(program->wait_exit(kWaitMs), std::optional<int>(0)) << program->outputs();
  }
  const std::vector<std::uint8_t> saved = file_bytes(dir_ / "velmyr-0001.png");
  const explorer::PlaceReading kept = explorer::read_place_png(saved);
  ASSERT_TRUE(kept.view) << kept.refusal;
  // One "+" doubles the zoom, 51200 to 102400, while the pans leave it alone and none of the keys
  // touches the limit of 40.
  EXPECT_EQ(kept.view->zoom, 102400.0);
  EXPECT_EQ(kept.view->limit, 40);
  {
    const auto program = launch({(dir_ / "velmyr-0001.png").string()});
    Window window = find_window(server_->display(), "Velmyr", kWaitMs);
    ASSERT_NE(window, 0u) << program->outputs();
    // The pans' pixels came from earlier centres; the zoom drew the whole picture of the view.
    const std::vector<Key> keys = {{'6', "6"}, {'8', "8"}, {'+', "plus"}};
    std::vector<Rgb> expected = reference_picture(keys, place);
    const std::vector<Rgb> opened = reference_picture({}, kept.view);
    // Compares only the 200 x 200 picture at the left of the 320-pixel rows; pixel (5, 2) is at
    // index 645. The panel in columns 200 to 319 is covered by the window check below, against the
    // opened place's own reference.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        ASSERT_EQ(opened[static_cast<std::size_t>(y * 320 + x)],
                  expected[static_cast<std::size_t>(y * 320 + x)])
            << x << "," << y;
    EXPECT_EQ(wait_for_picture(server_->display(), window, opened, 1, 30000), 0u) << program->outputs();
    press_key(server_->name(), window, "Escape");
    EXPECT_EQ(program->wait_exit(kWaitMs), std::optional<int>(0)) << program->outputs();
    EXPECT_EQ(program->error_output(), "");
  }
}

}  // namespace
}  // namespace velmyr::e2e
