#include "frontend/posix/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace velmyr::frontend {

namespace {

// What the handler may touch: plain flags and a copy of the terminal's modes, written before the flag
// that makes the handler read them.
struct TerminationState {
  volatile std::sig_atomic_t signal = 0;
  volatile std::sig_atomic_t terminal_changed = 0;
  termios saved_modes{};
  int wake_read = -1;
  int wake_write = -1;
};

TerminationState the_state;

void on_termination(int signal) {
  const int saved_errno = errno;
  if (the_state.terminal_changed != 0) tcsetattr(STDIN_FILENO, TCSANOW, &the_state.saved_modes);
  if (the_state.signal == 0) the_state.signal = signal;
  const char byte = 1;
  if (::write(the_state.wake_write, &byte, 1) < 0) {
    // The pipe is full: a byte is already waiting, which is all a waiter needs.
  }
  errno = saved_errno;
}

void end_run_on(int signal) {
  struct sigaction action {};
  action.sa_handler = on_termination;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read or wait returns, so the run can end.
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void install_termination_handlers() {
  if (the_state.wake_read >= 0) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  the_state.wake_read = ends[0];
  the_state.wake_write = ends[1];
  end_run_on(SIGTERM);
  end_run_on(SIGHUP);
}

void install_interrupt_handler() {
  install_termination_handlers();
  // An interrupt that the program was started with ignored (a script's background job) stays so.
  struct sigaction inherited {};
  if (sigaction(SIGINT, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) return;
  if (the_state.wake_read >= 0) end_run_on(SIGINT);
}

int pending_termination_signal() { return the_state.signal; }

int termination_wake_fd() { return the_state.wake_read; }

void note_terminal_modes_changed(const termios& saved) {
  the_state.saved_modes = saved;
  the_state.terminal_changed = 1;
}

void note_terminal_modes_restored() { the_state.terminal_changed = 0; }

void raise_pending_termination_signal() {
  const int signal = the_state.signal;
  if (signal == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  std::raise(signal);
}

}  // namespace velmyr::frontend
