#include "frontend/posix/posix_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frontend/posix/termination_signals.h"
#include "frontend/posix/usable_processors.h"

namespace velmyr::frontend {

namespace {

// Writes all of `bytes`; the errno of the write that failed, or 0.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

enum class Ready : std::uint8_t { input, timeout, terminating };

// Whether standard input has a byte or its end to read within the time, or a termination signal
// came first.
Ready input_ready(std::uint32_t timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {termination_wake_fd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  const int timeout = timeout_ms == screen::kWaitForever ? -1 : static_cast<int>(timeout_ms);
  for (;;) {
    if (pending_termination_signal() != 0) return Ready::terminating;
    const int n = poll(fds, count, timeout);
    if (n < 0 && errno == EINTR) continue;
    if (pending_termination_signal() != 0) return Ready::terminating;
    if (n == 0) return Ready::timeout;
    // An error or hang-up is read as the end of input by the read that follows.
    return Ready::input;
  }
}

}  // namespace

bool PosixConsole::input_is_terminal() { return isatty(STDIN_FILENO) == 1; }
bool PosixConsole::output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

PosixConsole::Read PosixConsole::read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) {
  switch (input_ready(timeout_ms)) {
    case Ready::timeout:
      return Read::timeout;
    case Ready::terminating:
      return Read::end;
    case Ready::input:
      break;
  }
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return Read::byte;
    if (n < 0 && errno == EINTR && pending_termination_signal() == 0) continue;
    return Read::end;
  }
}

std::optional<std::uint8_t> PosixConsole::read_key_unechoed() {
  termios saved{};
  std::uint8_t byte = 0;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    return read_input_byte(byte, screen::kWaitForever) == Read::byte ? std::optional<std::uint8_t>(byte)
                                                                     : std::nullopt;
  }
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // A termination signal while the key is awaited puts the saved modes back itself.
  note_terminal_modes_changed(saved);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const Read got = read_input_byte(byte, screen::kWaitForever);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  note_terminal_modes_restored();
  return got == Read::byte ? std::optional<std::uint8_t>(byte) : std::nullopt;
}

void PosixConsole::write_output(std::string_view bytes) {
  if (output_failed_) return;
  const int error = write_all(STDOUT_FILENO, bytes);
  if (error == 0) return;
  output_failed_ = true;
  write_diagnostic(std::string("velmyr: standard output could not be written (") + std::strerror(error) +
                   "); nothing more is written there");
}

void PosixConsole::write_diagnostic(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  (void)write_all(STDERR_FILENO, text);
}

std::optional<std::string> PosixConsole::environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The terminal's interrupt and quit keys are ignored for the run; keys come from the window, where
// Ctrl-C is an ordinary key and Ctrl-Break the break event.
void PosixConsole::disable_break() {
  if (break_disabled_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGINT, &ignore, &saved_interrupt_) != 0) return;
  if (sigaction(SIGQUIT, &ignore, &saved_quit_) != 0) {
    sigaction(SIGINT, &saved_interrupt_, nullptr);
    return;
  }
  break_disabled_ = true;
}

void PosixConsole::restore_break() {
  if (!break_disabled_) return;
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
  break_disabled_ = false;
}

int PosixConsole::processors() { return usable_processors(); }

}  // namespace velmyr::frontend
