// The real program in surroundings that fail it: closed or failing standard streams, a display that
// goes away, signals at the terminal, a window driven to absurd sizes, bad settings. Each ends in
// order, or goes on, and says what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sdl/e2e/child_process.h"
#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

constexpr int kWaitMs = 30000;

// The line end of the terminal: the program's CR LF, with the terminal's own CR before the LF.
std::string without_carriage_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A program started on a server of the test's own, its window found.
struct RunningProgram {
  std::unique_ptr<XServer> server = std::make_unique<XServer>();
  std::unique_ptr<ProgramUnderTest> program;
  Window window = 0;
};

class HostileWorld : public ::testing::Test {
 protected:
  // Starts the program on a private server and waits for its first picture.
  void start(RunningProgram& run, const Launch& launch) {
    ASSERT_TRUE(run.server->running()) << run.server->failure();
    run.program = std::make_unique<ProgramUnderTest>(run.server->name(), launch);
    run.window = find_window(run.server->display(), "Velmyr", kWaitMs);
    ASSERT_NE(run.window, 0u) << "no window appeared" << run.program->outputs();
  }

  static void wait_for_start_picture(RunningProgram& run, int scale) {
    ASSERT_EQ(wait_for_picture(run.server->display(), run.window, start_picture(), scale, kWaitMs), 0u)
        << run.program->outputs();
  }

  static const std::vector<Rgb>& start_picture() {
    static const std::vector<Rgb> picture = reference_picture({});
    return picture;
  }

  static void expect_exit(ProgramUnderTest& program, int code) {
    const std::optional<int> got = program.wait_exit(kWaitMs);
    ASSERT_TRUE(got.has_value()) << "the program did not end" << program.outputs();
    EXPECT_EQ(*got, code) << program.outputs();
  }

  static termios terminal_modes(ProgramUnderTest& program) {
    termios modes{};
    tcgetattr(program.terminal_fd(), &modes);
    return modes;
  }

  static bool terminal_is_raw(ProgramUnderTest& program) {
    return (terminal_modes(program).c_lflag & (ECHO | ICANON)) == 0;
  }

  // Waits until the exit prompt without a window has put the terminal into its key mode.
  static void wait_for_prompt_key_mode(ProgramUnderTest& program) {
    ASSERT_TRUE(program.wait_for_terminal_text("Hit any key to return to system", kWaitMs))
        << program.outputs();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!terminal_is_raw(program)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline)
          << "the prompt never took the terminal" << program.outputs();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

// A closed standard stream is opened on /dev/null first thing: a closed standard input is an empty one.
TEST_F(HostileWorld, ClosedStandardStreamsEndInOrder) {
  XServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  struct Case {
    const char* what;
    std::vector<int> closed;
  };
  const Case cases[] = {{"standard input", {0}},
                        {"standard output", {0, 1}},
                        {"standard error", {0, 2}},
                        {"all three", {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildStart start{.program = VELMYR_BINARY,
                     .environment = {"DISPLAY=" + server.name(), "ASAN_OPTIONS=detect_leaks=1",
                                     std::string("LSAN_OPTIONS=") + kLeakCheckOptions}};
    for (int fd : c.closed) start.descriptors.emplace_back(-1, fd);
    const pid_t pid = start_child(start);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// The window system going away, or the window destroyed under the program, is a screen service that
// can no longer do its work: the report, and an orderly end.
TEST_F(HostileWorld, ALostDisplayEndsTheRunWithAReport) {
  const std::string report = "Illegal function call in module VELMYR";
  struct Case {
    const char* what;
    bool kill_server;  // else another client destroys the window
    bool silent_pipe_input;
  };
  const Case cases[] = {{"server killed, terminal", true, false},
                        {"window destroyed, terminal", false, false},
                        {"server killed, silent pipe input", true, true},
                        {"window destroyed, silent pipe input", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningProgram run;
    Launch launch = launch_with({"VELMYR_SCALE=1"});
    launch.input_from_silent_pipe = c.silent_pipe_input;
    start(run, launch);
    // Redirected input is waited for at every poll, so the picture is drawn only as bytes come.
    if (!c.silent_pipe_input) wait_for_start_picture(run, 1);
    if (c.kill_server) {
      run.server->kill_server();
    } else {
      XDestroyWindow(run.server->display(), run.window);
      XSync(run.server->display(), False);
    }
    ProgramUnderTest& p = *run.program;
    ASSERT_TRUE(p.wait_for_terminal_text(report, kWaitMs)) << p.outputs();
    if (!c.silent_pipe_input) {
      // The prompt waits for a key at the terminal, and its closing line end is written.
      wait_for_prompt_key_mode(p);
      p.type_in_terminal("x");
      expect_exit(p, 0);
      const std::string out = without_carriage_returns(p.terminal_output());
      EXPECT_TRUE(out.ends_with("\nHit any key to return to system\n")) << p.outputs();
      EXPECT_FALSE(terminal_is_raw(p));
    } else {
      expect_exit(p, 0);
    }
    EXPECT_EQ(p.error_output().find("X Error"), std::string::npos) << p.outputs();
    EXPECT_EQ(p.error_output().find("XIO"), std::string::npos) << p.outputs();
  }
}

// SIGTERM and SIGHUP end the run in order and then the process by the same signal, with the terminal
// as it was; SIGQUIT is a break key.
TEST_F(HostileWorld, TerminationSignalsAtTheExitPromptPutTheTerminalBack) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // No display at all: the report and the prompt on the terminal, which waits in its key mode.
    ProgramUnderTest p(":9999", launch_with({}));
    const termios before = terminal_modes(p);
    wait_for_prompt_key_mode(p);
    kill(p.pid(), SIGQUIT);  // Ctrl-\ is a break key: ignored
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_FALSE(p.wait_exit(0).has_value()) << p.outputs();
    kill(p.pid(), signal);
    expect_exit(p, 128 + signal);
    const termios after = terminal_modes(p);
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before.c_lflag & (ECHO | ICANON));
  }
}

TEST_F(HostileWorld, TerminationSignalsWithAWindowEndTheRunInOrder) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    RunningProgram run;
    start(run, launch_with({"VELMYR_SCALE=1"}));
    wait_for_start_picture(run, 1);
    // The terminal's quit key is a break key: the run goes on.
    run.program->type_in_terminal("\x1c");
    ASSERT_FALSE(run.program->wait_exit(300).has_value()) << run.program->outputs();
    kill(run.program->pid(), signal);
    expect_exit(*run.program, 128 + signal);
    EXPECT_EQ(run.program->error_output(), "");
    EXPECT_TRUE(wait_window_gone(run.server->display(), run.window, kWaitMs));
  }
}

// Standard output that fails is said once, and the lost report too; the run still ends in order.
TEST_F(HostileWorld, FailingStandardOutputIsSaidNotSwallowed) {
  // Zooming out far enough overflows: the Overflow report is written after the panel's lines.
  // A file of this test's own: another suite on the machine running this test at the same time
  // removes its own when it ends.
  std::string pattern = (std::filesystem::temp_directory_path() / "velmyr-zoom-out-keys-XXXXXX").string();
  const int keys_fd = mkstemp(pattern.data());
  ASSERT_GE(keys_fd, 0);
  close(keys_fd);
  const std::filesystem::path keys = pattern;
  std::ofstream(keys) << std::string(1200, '-');
  struct Case {
    const char* what;
    bool full_device;  // else a pipe whose reader has gone
    const char* reason;
  };
  const Case cases[] = {{"full device", true, "No space left on device"},
                        {"closed pipe", false, "Broken pipe"}};
  XServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch launch = launch_with({"VELMYR_SCALE=1"});
    launch.input_file = keys.string();
    int ends[2] = {-1, -1};
    if (c.full_device) {
      launch.output_file = "/dev/full";
    } else {
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);
      launch.output_fd = ends[1];
    }
    ProgramUnderTest p(server.name(), launch);
    if (ends[1] >= 0) close(ends[1]);
    expect_exit(p, 0);
    const std::string errors = p.error_output();
    const std::string said = std::string("velmyr: standard output could not be written (") + c.reason +
                             "); nothing more is written there\n";
    EXPECT_NE(errors.find(said), std::string::npos) << p.outputs();
    EXPECT_EQ(errors.find(said), errors.rfind(said)) << "said more than once" << p.outputs();
    EXPECT_NE(
        errors.find("velmyr: the run ended with the run-time error \"Overflow\", whose report on standard "
                    "output was lost\n"),
        std::string::npos)
        << p.outputs();
  }
  std::filesystem::remove(keys);
}

// Print Screen on a full file system says why, and leaves no partial file.
TEST_F(HostileWorld, AScreenshotThatCannotBeSavedSaysWhy) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmyr-full-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  if (mount("velmyr-test", dir.c_str(), "tmpfs", 0, "size=4k") != 0) {
    std::filesystem::remove(dir);
    GTEST_SKIP() << "no small file system can be mounted here (not root)";
  }
  // Fill it to the last byte.
  {
    std::ofstream filler(dir / "filler");
    const std::string block(512, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  {
    RunningProgram run;
    Launch launch = launch_with({"VELMYR_SCALE=1"});
    launch.working_directory = dir.string();
    start(run, launch);
    wait_for_start_picture(run, 1);
    press_key(run.server->name(), run.window, "Print");
    EXPECT_TRUE(run.program->wait_for_error_text(
        "velmyr: the screenshot could not be saved: the file system of the current directory is full\n",
        kWaitMs))
        << run.program->outputs();
    press_key(run.server->name(), run.window, "Escape");
    expect_exit(*run.program, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "velmyr-0001.png"));
  }
  umount(dir.c_str());
  std::filesystem::remove_all(dir);
}

// No client can drive the window to a size that the window system's libraries cannot draw.
TEST_F(HostileWorld, AWindowDrivenHugeIsPutBackWithinBounds) {
  RunningProgram run;
  start(run, launch_with({"VELMYR_SCALE=1"}));
  wait_for_start_picture(run, 1);
  const pid_t pid = start_child({.program = "xdotool",
                                 .arguments = {"windowsize", std::to_string(run.window), "32767", "32767"},
                                 .environment = {"DISPLAY=" + run.server->name()}});
  ASSERT_GT(pid, 0);
  waitpid(pid, nullptr, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  XWindowAttributes a{};
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(XGetWindowAttributes(run.server->display(), run.window, &a)) << run.program->outputs();
    ASSERT_FALSE(run.program->wait_exit(0).has_value()) << run.program->outputs();
  } while ((a.width > 5120 || a.height > 3200) && std::chrono::steady_clock::now() < deadline);
  EXPECT_LE(a.width, 5120);
  EXPECT_LE(a.height, 3200);
  press_key(run.server->name(), run.window, "Escape");
  expect_exit(*run.program, 0);
  EXPECT_EQ(run.program->error_output(), "");
}

// A setting that is not used is said in one line; a window larger than the display is cut to fit.
// The test server's screen is 1024 x 768, which holds scale 3 at most.
TEST_F(HostileWorld, WindowScaleSettingsAreSaidAndFitTheDisplay) {
  struct Case {
    std::optional<std::string> setting;
    int width;
    std::string said;
  };
  const std::string rule =
      " was not used: the scale must be a whole number from 1 to 16; scale 3 is used instead\n";
  const Case cases[] = {
      {std::nullopt, 960, ""},
      {"2", 640, ""},
      {"0", 960, "velmyr: VELMYR_SCALE=\"0\"" + rule},
      {"-1", 960, "velmyr: VELMYR_SCALE=\"-1\"" + rule},
      {"3abc", 960, "velmyr: VELMYR_SCALE=\"3abc\"" + rule},
      {"17", 960, "velmyr: VELMYR_SCALE=\"17\"" + rule},
      {std::string(100000, '9'), 960,
       "velmyr: VELMYR_SCALE=\"99999999999999999999... (100000 bytes)\"" + rule},
      {"\xff\xfe", 960, "velmyr: VELMYR_SCALE=\"\\xFF\\xFE\"" + rule},
      {"8", 960,
       "velmyr: VELMYR_SCALE=8 makes the window larger than the display; scale 3, the largest that fits, is "
       "used "
       "instead\n"},
  };
  XServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting->substr(0, 20) : "<unset>");
    std::vector<std::string> environment;
    if (c.setting) environment.push_back("VELMYR_SCALE=" + *c.setting);
    ProgramUnderTest p(server.name(), launch_with(environment));
    const Window window = find_window(server.display(), "Velmyr", kWaitMs);
    ASSERT_NE(window, 0u) << p.outputs();
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(server.display(), window, &a));
    EXPECT_EQ(a.width, c.width);
    EXPECT_EQ(a.height, c.width * 200 / 320);
    request_close(server.display(), window);
    expect_exit(p, 0);
    EXPECT_EQ(p.error_output(), c.said);
    ASSERT_TRUE(wait_window_gone(server.display(), window, kWaitMs));
  }
}

// A window that cannot take the keys, or does not show the panel, says so once, with what to do.
TEST_F(HostileWorld, AWindowThatIsNotTheConsoleSaysWhy) {
  const std::string keys_notice =
      "velmyr: keys are read from standard input, which is not a terminal, so keys typed into the window do "
      "nothing; to explore with the keyboard, start velmyr without redirecting its standard input\n";
  const std::string panel_notice =
      "velmyr: the status panel is written to standard output, which is not a terminal, instead of the "
      "window; "
      "to see it in the window, start velmyr without redirecting its standard output\n";
  struct Case {
    const char* what;
    bool input_redirected;
    bool output_redirected;
    std::string said;
  };
  const Case cases[] = {{"input", true, false, keys_notice},
                        {"output", false, true, panel_notice},
                        {"both", true, true, keys_notice + panel_notice}};
  XServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch launch = launch_with({"VELMYR_SCALE=1"});
    launch.input_from_silent_pipe = c.input_redirected;
    if (c.output_redirected) launch.output_file = "/dev/null";
    ProgramUnderTest p(server.name(), launch);
    const Window window = find_window(server.display(), "Velmyr", kWaitMs);
    ASSERT_NE(window, 0u) << p.outputs();
    ASSERT_TRUE(p.wait_for_error_text(c.said, kWaitMs)) << p.outputs();
    request_close(server.display(), window);
    expect_exit(p, 0);
    EXPECT_EQ(p.error_output(), c.said);
    ASSERT_TRUE(wait_window_gone(server.display(), window, kWaitMs));
  }
}

}  // namespace
}  // namespace velmyr::e2e
