#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmyr::e2e {

// A private X server (Xvfb) for the length of a test suite.
class XServer {
 public:
  // screen: Xvfb's screen as WIDTHxHEIGHTxDEPTH.
  explicit XServer(const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }
  const std::string& failure() const { return failure_; }
  Display* display() const { return display_; }
  // Ends the server at once, as a crash or a killed session does; the suite's own connection is
  // left alone (closing it would meet the broken connection).
  void kill_server();

 private:
  std::string name_;
  std::string failure_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

// How the program under test is started: by default its standard input and output are the
// pseudo-terminal, and its standard error a pipe of its own.
struct Launch {
  std::vector<std::string> environment;
  // Standard input from a pipe that the test keeps open and silent, instead of the terminal.
  bool input_from_silent_pipe = false;
  // Standard input from this file instead of the terminal.
  std::string input_file;
  // Standard output to this file instead of the terminal.
  std::string output_file;
  // Standard output to this descriptor (the test's, left open in the program) instead.
  int output_fd = -1;
  std::string working_directory;
  // The program's command-line arguments.
  std::vector<std::string> arguments;
};

Launch launch_with(const std::vector<std::string>& environment);

// LeakSanitizer's options for the program under test: leaks looked for, the window system's own let pass.
extern const char* const kLeakCheckOptions;

// The real velmyr binary, started on a pseudo-terminal so that its standard input and output count as
// a console. LeakSanitizer runs in it, with the window system's own leaks suppressed.
class ProgramUnderTest {
 public:
  ProgramUnderTest(const std::string& display, const std::vector<std::string>& environment);
  ProgramUnderTest(const std::string& display, const Launch& launch);
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // The exit code once the process has ended within timeout_ms; nothing if it still runs.
  std::optional<int> wait_exit(int timeout_ms);
  // Waits until the program's terminal output holds `text`; false if it never does within timeout_ms.
  bool wait_for_terminal_text(const std::string& text, int timeout_ms);
  // Waits until the program's standard error holds `text`.
  bool wait_for_error_text(const std::string& text, int timeout_ms);
  // Everything the program wrote to its terminal so far.
  const std::string& terminal_output();
  // Everything the program wrote to its standard error so far.
  const std::string& error_output();
  // Both, for a failure message.
  std::string outputs();
  // The pseudo-terminal's master side, whose modes are the terminal's.
  int terminal_fd() const { return master_fd_; }
  // Bytes typed on the program's terminal, as a user at that terminal would.
  void type_in_terminal(const std::string& bytes);
  pid_t pid() const { return pid_; }

 private:
  void drain();
  pid_t pid_ = -1;
  int master_fd_ = -1;
  int error_fd_ = -1;
  int input_pipe_ = -1;
  std::string output_;
  std::string errors_;
  std::optional<int> exit_code_;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Which top-level windows count as found, and how often they are looked for.
enum class WindowSight {
  viewable,     // mapped and viewable, looked for every 50 ms
  first_sight,  // named, in any map state (perhaps still being made), looked for every millisecond
};

// The top-level window whose name is title, or title followed by " - " and a hint (the explorer's
// window names its keys so), or 0 when none appears within timeout_ms.
Window find_window(Display* display, const std::string& title, int timeout_ms,
                   WindowSight sight = WindowSight::viewable);
// Waits until `window` is gone from the screen (its client's connection closed), at most timeout_ms.
bool wait_window_gone(Display* display, Window window, int timeout_ms);
// The window's client area, row by row.
std::vector<Rgb> grab_window(Display* display, Window window, int width, int height);
// Types one key by its X keysym name (as xdotool knows it) into the focused window.
void press_key(const std::string& display, Window window, const std::string& keysym);
// Runs one xdotool command line (its arguments after "xdotool") on the display, and waits for it.
void run_xdotool(const std::string& display, const std::string& arguments);
// Asks the window to close, as a window manager's close button does.
void request_close(Display* display, Window window);

}  // namespace velmyr::e2e
