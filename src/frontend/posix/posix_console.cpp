#include "frontend/posix/posix_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace velmyr::frontend {

namespace {

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// True when standard input has a byte or its end to read within the time; false when the time ran out.
bool input_ready(std::uint32_t timeout_ms) {
  if (timeout_ms == screen::kWaitForever) return true;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int n = poll(&in, 1, static_cast<int>(timeout_ms));
    if (n < 0 && errno == EINTR) continue;
    // An error or hang-up is read as the end of input by the read that follows.
    return n != 0;
  }
}

}  // namespace

bool PosixConsole::input_is_terminal() { return isatty(STDIN_FILENO) == 1; }
bool PosixConsole::output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

PosixConsole::Read PosixConsole::read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) {
  if (!input_ready(timeout_ms)) return Read::timeout;
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return Read::byte;
    if (n < 0 && errno == EINTR) continue;
    return Read::end;
  }
}

std::optional<std::uint8_t> PosixConsole::read_key_unechoed() {
  termios saved{};
  std::uint8_t byte = 0;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    return read_input_byte(byte, screen::kWaitForever) == Read::byte ? std::optional<std::uint8_t>(byte) : std::nullopt;
  }
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const Read got = read_input_byte(byte, screen::kWaitForever);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return got == Read::byte ? std::optional<std::uint8_t>(byte) : std::nullopt;
}

void PosixConsole::write_output(std::string_view bytes) { write_all(STDOUT_FILENO, bytes); }

void PosixConsole::write_diagnostic(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  write_all(STDERR_FILENO, text);
}

std::optional<std::string> PosixConsole::environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The terminal's interrupt key is ignored for the run; keys come from the window, where Ctrl-C is an
// ordinary key and Ctrl-Break the break event.
void PosixConsole::disable_break() {
  if (break_disabled_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGINT, &ignore, &saved_interrupt_) == 0) break_disabled_ = true;
}

void PosixConsole::restore_break() {
  if (!break_disabled_) return;
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  break_disabled_ = false;
}

}  // namespace velmyr::frontend
