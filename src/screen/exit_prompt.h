#pragma once

#include <cstdint>

#include "screen/screen_machine.h"

namespace velmyr::screen {

// The pause between the prompt and the emptying of the type-ahead, so that a key still held from the
// run does not answer the prompt.
inline constexpr std::uint32_t kExitPromptPauseMs = 100;

// Writes CR LF and "Hit any key to return to system", pauses, empties the type-ahead, waits for one
// fresh key and discards it, and writes CR LF. With the window showing the key is a key event, and
// closing the window counts as one; with no window the key is one byte of the terminal's input, and
// its end counts as one.
void exit_prompt(ScreenMachine& machine);

}  // namespace velmyr::screen
