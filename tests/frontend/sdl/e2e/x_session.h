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
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }
  const std::string& failure() const { return failure_; }
  Display* display() const { return display_; }

 private:
  std::string name_;
  std::string failure_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

// The real velmyr binary, started on a pseudo-terminal so that its standard input and output count as
// a console.
class ProgramUnderTest {
 public:
  ProgramUnderTest(const std::string& display, const std::vector<std::string>& environment);
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // The exit code once the process has ended within timeout_ms; nothing if it still runs.
  std::optional<int> wait_exit(int timeout_ms);
  // Everything the program wrote to its terminal so far.
  const std::string& terminal_output();
  // Bytes typed on the program's terminal, as a user at that terminal would.
  void type_in_terminal(const std::string& bytes);
  pid_t pid() const { return pid_; }

 private:
  void drain();
  pid_t pid_ = -1;
  int master_fd_ = -1;
  std::string output_;
  std::optional<int> exit_code_;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The top-level window whose name is title, or 0 when none appears within timeout_ms.
Window find_window(Display* display, const std::string& title, int timeout_ms);
// The window's client area, row by row.
std::vector<Rgb> grab_window(Display* display, Window window, int width, int height);
// Types one key by its X keysym name (as xdotool knows it) into the focused window.
void press_key(const std::string& display, Window window, const std::string& keysym);
// Asks the window to close, as a window manager's close button does.
void request_close(Display* display, Window window);

}  // namespace velmyr::e2e
