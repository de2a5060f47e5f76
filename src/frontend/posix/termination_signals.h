#pragma once

#include <termios.h>

namespace velmyr::frontend {

// SIGTERM and SIGHUP end the run in order: their handler puts the terminal's modes back at once (when
// the console had changed them), notes the signal and makes termination_wake_fd() readable, so that
// every wait of the console and the display ends; the program's entry raises the signal again, with
// its default action, once the run has ended.
void install_termination_handlers();

// The same for SIGINT, the terminal's interrupt key, where no window takes the keys (a poster),
// unless the program was started with SIGINT ignored.
void install_interrupt_handler();

// The signal that asked the run to end, or 0.
int pending_termination_signal();

// Readable once a termination signal has come; -1 before the handlers are installed.
int termination_wake_fd();

// While the console has the terminal in other modes, the handler puts `saved` back on the way out.
void note_terminal_modes_changed(const termios& saved);
void note_terminal_modes_restored();

// Ends the process by the pending termination signal with its default action; returns only when
// there is none (or it could not end the process).
void raise_pending_termination_signal();

}  // namespace velmyr::frontend
