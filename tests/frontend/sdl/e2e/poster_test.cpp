// The real program's posters: written whole or not at all, refused in one line, stopped by a
// signal without a trace, its progress on a terminal, memory flat in the scale, and at scale 1
// exactly the picture that Print Screen saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "explorer/command_loop.h"
#include "explorer/place_text.h"
#include "frontend/sdl/e2e/child_process.h"
#include "frontend/sdl/e2e/x_session.h"
#include "frontend/sdl/place_file.h"
#include "frontend/sdl/png_screenshot.h"
#include "support/fresh_run.h"
#include "support/headless_front_end.h"

namespace velmyr::e2e {
namespace {

constexpr int kWaitMs = 120000;

const std::string kSeahorse =
    "velmyr=1&re=-0.7449999833479524&im=0.11249999748542905&zoom=51200&step=3.9062499126885086e-05&limit=120";
// Inside the main body at limit 254, so that a poster of it takes 255 updates a pixel: long work.
const std::string kInside = "velmyr=1&re=-0.2&im=0&zoom=800&step=0.0024999999441206455&limit=254";

// How a poster's run ended: its wait status, its standard error (or terminal) and output, its peak
// memory.
struct Ended {
  int status = -1;
  std::string errors;
  std::string output;
  long peak_kb = 0;
};

// The program making a poster, its standard error on a pipe, or everything on a pseudo-terminal.
class PosterRun {
 public:
  PosterRun(const std::vector<std::string>& arguments, bool on_terminal,
            const std::vector<std::string>& environment = {}) {
    ChildStart start{.program = VELMYR_BINARY, .arguments = arguments,
                     .environment = {"NO87", "VELMYR_THREADS=4", "DISPLAY", "WAYLAND_DISPLAY",
                                     "ASAN_OPTIONS=detect_leaks=1",
                                     std::string("LSAN_OPTIONS=") + kLeakCheckOptions}};
    start.environment.insert(start.environment.end(), environment.begin(), environment.end());
    int errors[2] = {-1, -1}, output[2] = {-1, -1};
    int terminal = -1;
    if (on_terminal) {
      if (openpty(&fds_[0], &terminal, nullptr, nullptr, nullptr) != 0) return;
      start.terminal = terminal;
    } else {
      if (pipe2(errors, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
      start.descriptors = {{-1, 0}, {output[1], 1}, {errors[1], 2}};
      fds_[0] = errors[0];
      fds_[1] = output[0];
    }
    pid_ = start_child(start);
    if (terminal >= 0) ::close(terminal);
    if (errors[1] >= 0) ::close(errors[1]);
    if (output[1] >= 0) ::close(output[1]);
  }
  ~PosterRun() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  pid_t pid() const { return pid_; }

  // Reads what comes until the program has ended (at most kWaitMs).
  Ended wait() {
    Ended ended;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    rusage usage{};
    while (!ended_ && std::chrono::steady_clock::now() < until) {
      drain(ended, 50);
      if (::wait4(pid_, &ended.status, WNOHANG, &usage) == pid_) ended_ = true;
    }
    if (!ended_) return ended;
    drain(ended, 0);
    ended.peak_kb = usage.ru_maxrss;
    return ended;
  }

 private:
  void drain(Ended& ended, int timeout_ms) {
    for (int i = 0; i < 2; ++i) {
      if (fds_[i] < 0) continue;
      pollfd p{fds_[i], POLLIN, 0};
      while (::poll(&p, 1, timeout_ms) > 0) {
        std::array<char, 4096> buffer{};
        const ssize_t n = ::read(fds_[i], buffer.data(), buffer.size());
        if (n <= 0) break;
        (i == 0 ? ended.errors : ended.output).append(buffer.data(), static_cast<std::size_t>(n));
        timeout_ms = 0;
      }
    }
  }

  pid_t pid_ = -1;
  std::array<int, 2> fds_ = {-1, -1};
  bool ended_ = false;
};

bool exited_with(const Ended& e, int code) { return WIFEXITED(e.status) && WEXITSTATUS(e.status) == code; }

// What a PNG file holds, as libpng reads it without transformations; the pixels only when asked.
struct DecodedPng {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

void stop_on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// No object with a destructor lives in this frame, so libpng's longjmp is safe.
bool read_png(std::FILE* file, DecodedPng* out, bool with_pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_on_error, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out->width, &out->height, &out->bit_depth, &out->colour_type, nullptr, nullptr,
               nullptr);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0) out->palette.assign(palette, palette + entries);
  if (with_pixels) {
    out->pixels.resize(static_cast<std::size_t>(out->width) * out->height);
    for (png_uint_32 y = 0; y < out->height; ++y) png_read_row(png, out->pixels.data() + y * out->width, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

DecodedPng decode(const std::filesystem::path& path, bool with_pixels = true) {
  DecodedPng png;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  if (f == nullptr) return png;
  EXPECT_TRUE(read_png(f, &png, with_pixels)) << path;
  std::fclose(f);
  return png;
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until `dir` holds `count` files: a poster's temporary file is there once its work has begun.
bool wait_for_files(const std::filesystem::path& dir, std::size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (names_in(dir).size() < count && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return names_in(dir).size() == count;
}

// A small file system of its own for the test (root only): full after a few kilobytes, or read-only.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& where, unsigned long flags, const char* options) : where_(where) {
    std::filesystem::create_directory(where_);
    mounted_ = ::mount("velmyr-test", where_.c_str(), "tmpfs", flags, options) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount(where_.c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

class PosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmyr-poster-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string in_dir(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// At scale 1 the poster is the picture of the place's screen, pixel for pixel and colour for colour,
// as Print Screen saves it from a run at that place; its place reads back from the file, as
// `velmyr FILE.png` reads it.
TEST_F(PosterTest, AtScaleOneItIsPrintScreensPictureAndItsPlaceReadsBack) {
  for (const std::string& place : {kSeahorse, std::string("velmyr=1&re=-1.76&im=0&zoom=6400&"
                                                          "step=0.00031249999301508069&limit=60")}) {
    SCOPED_TRACE(place);
    PosterRun run({"--render", place, "--scale", "1", "--output", in_dir("poster.png")}, false);
    const Ended ended = run.wait();
    ASSERT_TRUE(exited_with(ended, 0)) << ended.status << ended.errors;
    EXPECT_EQ(ended.errors, "");
    EXPECT_EQ(ended.output, "");

    velmyr::testing::HeadlessFrontEnd headless;
    const auto program = velmyr::testing::fresh_run(headless);
    program->explorer.start_place = explorer::read_place(place).view;
    explorer::run_program(*program);
    std::FILE* shot = std::fopen(in_dir("shot.png").c_str(), "wb");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(frontend::write_screenshot_png(shot, program->machine.screen, place), 0);
    std::fclose(shot);

    const DecodedPng poster = decode(dir_ / "poster.png"), screen = decode(dir_ / "shot.png");
    EXPECT_EQ(poster.width, 200u);
    EXPECT_EQ(poster.height, 200u);
    EXPECT_EQ(poster.bit_depth, 8);
    EXPECT_EQ(poster.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(poster.palette.size(), screen.palette.size());
    for (std::size_t i = 0; i < poster.palette.size(); ++i) {
      EXPECT_EQ(poster.palette[i].red, screen.palette[i].red) << i;
      EXPECT_EQ(poster.palette[i].green, screen.palette[i].green) << i;
      EXPECT_EQ(poster.palette[i].blue, screen.palette[i].blue) << i;
    }
    int differing = 0;
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 200; ++c) differing += poster.pixels[r * 200 + c] != screen.pixels[r * 320 + c];
    EXPECT_EQ(differing, 0);
    const explorer::PlaceReading back = frontend::read_place_file(in_dir("poster.png"));
    ASSERT_TRUE(back.view) << back.refusal;
    EXPECT_EQ(explorer::place_text(*back.view), explorer::place_text(*explorer::read_place(place).view));
  }
}

// A bigger poster at scale 64 (12,800 x 12,800 pixels) needs no more memory than a small one: its
// rows go to the file as they are computed. It carries its scale and reads back as its place.
TEST_F(PosterTest, MemoryStaysSmallAtScale64) {
  const std::string start = explorer::place_text(explorer::ViewState{});
  PosterRun run({"--render", start, "--scale=64", "--output=" + in_dir("big.png")}, false);
  const Ended ended = run.wait();
  ASSERT_TRUE(exited_with(ended, 0)) << ended.status << ended.errors;
  EXPECT_LT(ended.peak_kb, 64 * 1024) << "peak memory in kB";
  RecordProperty("peak_kB", static_cast<int>(ended.peak_kb));
  const DecodedPng poster = decode(dir_ / "big.png", false);
  EXPECT_EQ(poster.width, 12800u);
  EXPECT_EQ(poster.height, 12800u);
  const explorer::PlaceReading back = frontend::read_place_file(in_dir("big.png"));
  ASSERT_TRUE(back.view) << back.refusal;
  EXPECT_EQ(explorer::place_text(*back.view), start);
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"big.png"});
}

// Ctrl+C (SIGINT) and SIGTERM in the middle of a poster: the temporary file is gone, a file that was
// at the target before is as it was, and the program ends by the signal.
TEST_F(PosterTest, ASignalLeavesNothingHalfMade) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    {
      std::ofstream(dir_ / "poster.png") << "the old poster";
    }
    // The poster is started with the interrupt's default action, whatever this test was started with.
    struct sigaction inherited {}, default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &default_action, &inherited);
    PosterRun run({"--render", kInside, "--scale", "64", "--output", in_dir("poster.png")}, false);
    ::sigaction(SIGINT, &inherited, nullptr);
    ASSERT_TRUE(wait_for_files(dir_, 2));
    ::kill(run.pid(), signal);
    const Ended ended = run.wait();
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.status << ended.errors;
    EXPECT_EQ(WTERMSIG(ended.status), signal);
    EXPECT_EQ(ended.errors, "");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"poster.png"});
    std::ifstream old(dir_ / "poster.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old poster");
  }
}

// Started with the interrupt ignored, as a script's background job is, the poster keeps it so.
TEST_F(PosterTest, AnIgnoredInterruptStaysIgnored) {
  struct sigaction inherited {}, ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &inherited);
  PosterRun run({"--render", kInside, "--scale", "8", "--output", in_dir("poster.png")}, false);
  ::sigaction(SIGINT, &inherited, nullptr);
  ASSERT_TRUE(wait_for_files(dir_, 1));
  ::kill(run.pid(), SIGINT);
  const Ended ended = run.wait();
  EXPECT_TRUE(exited_with(ended, 0)) << ended.status << ended.errors;
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"poster.png"});
}

// What the poster's file cannot be: one line, exit status 1, and nothing left behind.
TEST_F(PosterTest, AFileThatCannotBeWrittenIsOneLineAndStatusOne) {
  std::filesystem::create_directory(dir_ / "folder");
  SmallFileSystem full(dir_ / "full", 0, "size=16k");
  SmallFileSystem read_only(dir_ / "read-only", MS_RDONLY, "size=64k");
  struct Case {
    std::string output;
    std::string why;
    bool can_run = true;
  };
  const Case cases[] = {
      {in_dir("folder"), "it is there already and is not a regular file, so it is left as it is"},
      {"/dev/null", "it is there already and is not a regular file, so it is left as it is"},
      {in_dir("missing/poster.png"), "its folder does not exist"},
      {in_dir("full/poster.png"), "its file system is full; nothing was written", full.mounted()},
      {in_dir("read-only/poster.png"), "its folder is on a read-only file system", read_only.mounted()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    if (!c.can_run) {
      ADD_FAILURE() << "no small file system could be mounted for this case";
      continue;
    }
    PosterRun run({"--render", kSeahorse, "--scale", "8", "--output", c.output}, false);
    const Ended ended = run.wait();
    EXPECT_TRUE(exited_with(ended, 1)) << ended.status << ended.errors;
    EXPECT_EQ(ended.errors, "velmyr: " + c.output + ": " + c.why + "\n");
  }
  for (const char* folder : {"folder", "full", "read-only"}) EXPECT_EQ(names_in(dir_ / folder).size(), 0u) << folder;
}

// On a terminal, the line that says why a poster failed stands on a line of its own, after the
// progress line.
TEST_F(PosterTest, AFailureOnATerminalStartsItsOwnLine) {
  SmallFileSystem full(dir_ / "full", 0, "size=16k");
  ASSERT_TRUE(full.mounted()) << "no small file system could be mounted";
  const std::string output = in_dir("full/poster.png");
  PosterRun run({"--render", kSeahorse, "--scale", "8", "--output", output}, true);
  const Ended ended = run.wait();
  EXPECT_TRUE(exited_with(ended, 1)) << ended.status << ended.errors;
  const std::string failure = "\r\nvelmyr: " + output + ": its file system is full; nothing was written\r\n";
  EXPECT_TRUE(ended.errors.starts_with("\rvelmyr: " + output + ": 0 % of 1600 rows\x1b[K")) << ended.errors;
  EXPECT_TRUE(ended.errors.ends_with("\x1b[K" + failure)) << ended.errors;
  EXPECT_EQ(names_in(dir_ / "full").size(), 0u);
}

// Bad arguments end before any work, in one line with exit status 2.
TEST_F(PosterTest, BadArgumentsAreOneLineAndStatusTwo) {
  PosterRun run({"--render", kSeahorse, "--scale", "3", "--output", in_dir("poster.png")}, false);
  const Ended ended = run.wait();
  EXPECT_TRUE(exited_with(ended, 2)) << ended.status;
  EXPECT_EQ(ended.errors, "velmyr: --scale must be a power of two from 1 to 256, not '3'\n");
  EXPECT_EQ(names_in(dir_).size(), 0u);
}

// A place whose poster overflows gets the usual report, and leaves no file.
TEST_F(PosterTest, APosterThatOverflowsGetsTheUsualReport) {
  const std::string far = explorer::place_text(
      {0.0, 0.0, std::ldexp(explorer::kInitialStep, 512), std::ldexp(100.0, -512), 15});
  PosterRun run({"--render", far, "--scale", "2", "--output", in_dir("poster.png")}, false);
  const Ended ended = run.wait();
  EXPECT_TRUE(exited_with(ended, 0)) << ended.status;
  EXPECT_EQ(ended.output, "\r\nOverflow in module VELMYR   at address 1600:0002\r\n");
  EXPECT_EQ(names_in(dir_).size(), 0u);
}

// On a terminal, one line of progress rewritten in place, ending with the whole; elsewhere nothing.
TEST_F(PosterTest, ProgressShowsOnATerminalOnly) {
  PosterRun on_terminal({"--render", kInside, "--scale", "4", "--output", in_dir("a.png")}, true);
  const Ended shown = on_terminal.wait();
  ASSERT_TRUE(exited_with(shown, 0)) << shown.status << shown.errors;
  // The line, rewritten from its start each time, the rest of the old line cleared; the last one
  // with all the rows, then the line's end (the terminal makes it CR LF).
  const std::string line = "velmyr: " + in_dir("a.png") + ": ";
  std::string errors = shown.errors;
  ASSERT_TRUE(errors.ends_with("\x1b[K\r\n")) << errors;
  errors.resize(errors.size() - 2);
  std::vector<std::string> updates;
  for (std::size_t at = 0; at != std::string::npos;) {
    const std::size_t next = errors.find('\r', at + 1);
    updates.push_back(errors.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  ASSERT_GE(updates.size(), 2u) << errors;
  EXPECT_EQ(updates.front(), "\r" + line + "0 % of 800 rows\x1b[K");
  EXPECT_TRUE(updates.back().starts_with("\r" + line + "100 % of 800 rows")) << updates.back();
  for (const std::string& update : updates) {
    EXPECT_TRUE(update.starts_with("\r" + line)) << update;
    EXPECT_TRUE(update.ends_with(" rows\x1b[K") || update.ends_with(" left\x1b[K") ||
                update.find(", done in ") != std::string::npos)
        << update;
    EXPECT_NE(update.find(" % of 800 rows"), std::string::npos) << update;
  }

  PosterRun elsewhere({"--render", kInside, "--scale", "4", "--output", in_dir("b.png")}, false);
  const Ended quiet = elsewhere.wait();
  ASSERT_TRUE(exited_with(quiet, 0)) << quiet.status << quiet.errors;
  EXPECT_EQ(quiet.errors, "");
}

}  // namespace
}  // namespace velmyr::e2e
