/*
 * Runs an X server and the velmyr binary as child processes, then drives and inspects the
 * program's window from outside. XServer starts Xvfb, learns its display number through a pipe and
 * opens the connection that the window functions take. ProgramUnderTest starts the binary on a
 * pseudo-terminal, and its waiting calls gather the output through drain while they poll. The
 * window functions find a window by name, read its pixels, type keys through xdotool or ask it to
 * close through Xlib. The server has to be up first, because the program gets the display's name
 * in its environment.
 */
#include "frontend/sdl/e2e/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "frontend/sdl/e2e/child_process.h"

namespace velmyr::e2e {

namespace {

using Clock = std::chrono::steady_clock;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Xlib's default handler ends the process on a protocol error. A window can vanish between being
// listed and being queried, so errors are swallowed here and the callers judge by the return value
// of each call.
int quiet_error_handler(Display*, XErrorEvent*) { return 0; }

}  // namespace

XServer::XServer(const std::string& screen) {
  if (program_path("Xvfb").empty()) {
    failure_ = "Xvfb is not installed";
    return;
  }
  // Xvfb picks a free display itself and reports its number on a pipe, so parallel suites never meet.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    failure_ = "no pipe for Xvfb";
    return;
  }
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  ChildStart start{.program = "Xvfb",
                   .arguments = {"-displayfd", std::to_string(report[1]), "-screen", "0", screen, "-nolisten",
                                 "tcp", "-noreset"}};
  // The pipe's write end keeps its own number in the child, because -displayfd names it by that
  // number.
  start.descriptors = {{report[1], report[1]}, {null_fd, 0}, {null_fd, 1}, {null_fd, 2}};
  pid_ = start_child(start);
  if (null_fd >= 0) close(null_fd);
  // With this copy closed, Xvfb holds the write end, so its early death shows as end of file in
  // the loop below instead of a wait for the full timeout.
  close(report[1]);
  std::string number;
  pollfd wait_for{report[0], POLLIN, 0};
  // Reads a byte at a time up to the newline: "57\n" gives the name ":57". The 15 seconds are
  // allowed for each byte, not for the whole number.
  while (poll(&wait_for, 1, 15000) > 0) {
    char c = 0;
    if (read(report[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(report[0]);
  if (number.empty()) {
    failure_ = "Xvfb did not report a display";
    return;
  }
  name_ = ":" + number;
  XSetErrorHandler(quiet_error_handler);
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  // Connecting is retried until the deadline, but a server that has already exited ends the loop
  // early. Its pid is then reaped, so pid_ goes back to -1 to keep the destructor from signalling
  // a process that is no longer ours.
  while (Clock::now() < deadline) {
    display_ = XOpenDisplay(name_.c_str());
    if (display_ != nullptr) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    sleep_ms(50);
  }
  failure_ = "Xvfb did not start on " + name_;
}

XServer::~XServer() {
  // The connection is closed while the server still answers; Xlib treats a broken connection as
  // fatal. Waiting after the signal reaps the child and leaves no zombie.
  if (display_ != nullptr) XCloseDisplay(display_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// print_suppressions=0 keeps the list of matched suppressions out of the program's standard error,
// which the tests read.
const char* const kLeakCheckOptions =
    "suppressions=" VELMYR_SOURCE_DIR "/tests/frontend/sdl/e2e/third_party_leaks.supp:print_suppressions=0";

Launch launch_with(const std::vector<std::string>& environment) {
  Launch launch;
  launch.environment = environment;
  return launch;
}

// After this call running() is false and display() is null, while name() still gives the old
// display. With pid_ at -1 and display_ null, the destructor has nothing left to do.
void XServer::kill_server() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // The dead connection cannot be closed without meeting the break; it is kept where it stays
  // reachable to the end of the process.
  static auto* const dead_connections = new std::vector<Display*>;
  if (display_ != nullptr) dead_connections->push_back(display_);
  display_ = nullptr;
}

ProgramUnderTest::ProgramUnderTest(const std::string& display, const std::vector<std::string>& environment)
    : ProgramUnderTest(display, launch_with(environment)) {}

namespace {

// The program's environment over the test's: the test's display, no settings of the user's, and leak
// checks in a sanitizer build; then the launch's own entries.
std::vector<std::string> program_environment(const std::string& display, const Launch& launch) {
  std::vector<std::string> given = {"DISPLAY=" + display, "NO87", "VELMYR_SCALE",
                                    "ASAN_OPTIONS=detect_leaks=1",
                                    std::string("LSAN_OPTIONS=") + kLeakCheckOptions};
  given.insert(given.end(), launch.environment.begin(), launch.environment.end());
  return given;
}

}  // namespace

ProgramUnderTest::ProgramUnderTest(const std::string& display, const Launch& launch) {
  int errors[2];
  int input[2] = {-1, -1};
  int terminal = -1;
  if (pipe2(errors, O_CLOEXEC) != 0) return;
  if (launch.input_from_silent_pipe && pipe2(input, O_CLOEXEC) != 0) return;
  if (openpty(&master_fd_, &terminal, nullptr, nullptr, nullptr) != 0) return;
  // openpty takes no close-on-exec flag, so it is set afterwards on both ends; a child that
  // inherited the master would keep the terminal alive.
  fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
  fcntl(terminal, F_SETFD, FD_CLOEXEC);
  ChildStart start{.program = VELMYR_BINARY,
                   .arguments = launch.arguments,
                   .environment = program_environment(display, launch),
                   .terminal = terminal,
                   .working_directory = launch.working_directory};
  // Each pair is a descriptor of this process and the number it gets in the program: 0, 1 or 2.
  // Streams without a pair are left to the terminal.
  start.descriptors.emplace_back(errors[1], 2);
  if (input[0] >= 0) start.descriptors.emplace_back(input[0], 0);
  const int input_fd = launch.input_file.empty() ? -1 : open(launch.input_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (input_fd >= 0) start.descriptors.emplace_back(input_fd, 0);
  if (launch.output_fd >= 0) start.descriptors.emplace_back(launch.output_fd, 1);
  const int output_fd =
      launch.output_file.empty() ? -1 : open(launch.output_file.c_str(), O_WRONLY | O_CLOEXEC);
  if (output_fd >= 0) start.descriptors.emplace_back(output_fd, 1);
  pid_ = start_child(start);
  // The program's ends are closed here once it has been started. As long as this process held a
  // write end of the error pipe, reading it could not reach end of file.
  close(terminal);
  if (input_fd >= 0) close(input_fd);
  if (output_fd >= 0) close(output_fd);
  close(errors[1]);
  error_fd_ = errors[0];
  if (input[0] >= 0) {
    close(input[0]);
    // The write end stays open until the destructor, so the program's standard input neither
    // delivers a byte nor ends.
    input_pipe_ = input[1];
  }
  // Both reading ends become non-blocking, because drain reads until nothing is left and would
  // otherwise hang on a program that is running but silent.
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
  fcntl(error_fd_, F_SETFL, fcntl(error_fd_, F_GETFL) | O_NONBLOCK);
}

ProgramUnderTest::~ProgramUnderTest() {
  // A set exit_code_ means wait_exit has already reaped the process, and its pid may by now belong
  // to another one.
  if (!exit_code_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_fd_ >= 0) close(master_fd_);
  if (error_fd_ >= 0) close(error_fd_);
  if (input_pipe_ >= 0) close(input_pipe_);
}

// Moves whatever is waiting on the terminal and the error pipe into output_ and errors_. A read
// that returns 0 (end of file) or -1 (nothing there now, or the terminal closed) ends the turn for
// that descriptor.
void ProgramUnderTest::drain() {
  char buffer[4096];
  for (int fd : {master_fd_, error_fd_}) {
    std::string& into = fd == master_fd_ ? output_ : errors_;
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      into.append(buffer, static_cast<std::size_t>(n));
    }
  }
}

bool ProgramUnderTest::wait_for_terminal_text(const std::string& text, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // The search covers all output since the start, so text printed before the call counts as well.
  // It comes before the deadline check, so even a timeout of 0 gets one look.
  while (terminal_output().find(text) == std::string::npos) {
    if (Clock::now() >= deadline) return false;
    sleep_ms(20);
  }
  return true;
}

bool ProgramUnderTest::wait_for_error_text(const std::string& text, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (error_output().find(text) == std::string::npos) {
    if (Clock::now() >= deadline) return false;
    sleep_ms(20);
  }
  return true;
}

const std::string& ProgramUnderTest::error_output() {
  drain();
  return errors_;
}

std::string ProgramUnderTest::outputs() {
  drain();
  return "\n--- its terminal (standard output) said:\n" + output_ + "\n--- its standard error said:\n" +
         errors_ + "\n---";
}

void ProgramUnderTest::type_in_terminal(const std::string& bytes) {
  if (write(master_fd_, bytes.data(), bytes.size()) < 0) return;
}

const std::string& ProgramUnderTest::terminal_output() {
  drain();
  return output_;
}

std::optional<int> ProgramUnderTest::wait_exit(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!exit_code_) {
    // Draining in each round keeps a talkative program from blocking on a full pipe and so not
    // reaching its end.
    drain();
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A death by signal is reported the way a shell does, as 128 plus the signal number:
      // SIGKILL, 9, gives 137. The value is kept, so later calls return it without waiting again.
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // Picks up what the program wrote between the last drain and its exit.
      drain();
      break;
    }
    if (Clock::now() >= deadline) break;
    sleep_ms(20);
  }
  return exit_code_;
}

Window find_window(Display* display, const std::string& title, int timeout_ms, WindowSight sight) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root window are looked at, so a window placed inside another
    // one, as a reparenting window manager does, is not found.
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) && name != nullptr) {
          const std::string_view named = name;
          // With the title "Velmyr", both "Velmyr" and "Velmyr - keys" match, but "Velmyrs" does
          // not.
          const bool match = named == title || named.starts_with(title + " - ");
          XFree(name);
          if (match && (sight == WindowSight::first_sight ||
                        (XGetWindowAttributes(display, children[i], &attributes) &&
                         attributes.map_state == IsViewable))) {
            // The id is copied out before the list that holds it is freed.
            const Window w = children[i];
            XFree(children);
            return w;
          }
        }
      }
      if (children != nullptr) XFree(children);
    }
    sleep_ms(sight == WindowSight::first_sight ? 1 : 50);
  }
  return 0;
}

// A window that still exists but is unmapped counts as gone too.
bool wait_window_gone(Display* display, Window window, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    XWindowAttributes attributes{};
    // A window that no longer exists fails the query (the suite's error handler keeps quiet).
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
      return true;
    sleep_ms(20);
  }
  return false;
}

// Returns an empty vector when the image cannot be fetched. The fixed shifts need a visual with
// red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: pixel 0x123456 becomes {0x12, 0x34,
// 0x56}.
std::vector<Rgb> grab_window(Display* display, Window window, int width, int height) {
  std::vector<Rgb> pixels;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      pixels.push_back({static_cast<std::uint8_t>((p & image->red_mask) >> 16),
                        static_cast<std::uint8_t>((p & image->green_mask) >> 8),
                        static_cast<std::uint8_t>(p & image->blue_mask)});
    }
  }
  XDestroyImage(image);
  return pixels;
}

// The line goes through a shell, so callers can chain commands with && as press_key does, and must
// quote whatever the shell would interpret. The exit status is not reported.
void run_xdotool(const std::string& display, const std::string& arguments) {
  ChildStart start{
      .program = "sh", .arguments = {"-c", "xdotool " + arguments}, .environment = {"DISPLAY=" + display}};
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  start.descriptors = {{null_fd, 1}, {null_fd, 2}};
  const pid_t pid = start_child(start);
  if (null_fd >= 0) close(null_fd);
  if (pid > 0) waitpid(pid, nullptr, 0);
}

void press_key(const std::string& display, Window window, const std::string& keysym) {
  // xdotool types into the focused window, so the focus is set first; --sync waits until it has
  // moved, and && drops the key if that failed.
  run_xdotool(display,
              "windowfocus --sync " + std::to_string(window) + " && xdotool key --clearmodifiers " + keysym);
}

void request_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, which decides
  // itself how to react.
  XSendEvent(display, window, False, NoEventMask, &event);
  // Nothing here waits for a reply, so without the flush the event could stay in Xlib's output
  // buffer.
  XFlush(display);
}

}  // namespace velmyr::e2e
