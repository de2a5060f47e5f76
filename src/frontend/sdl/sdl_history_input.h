#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

#include "screen/key_event.h"

namespace velmyr::frontend {

// Backspace steps back through the places visited and Shift+Backspace forward. With Ctrl, Alt,
// AltGr or the GUI key held it stays the key it always was, which the explorer ignores.
std::optional<screen::HistoryStep> history_step_of_key(const SDL_Keysym& key);

// The mouse's back and forward buttons (the side buttons, SDL's X1 and X2).
std::optional<screen::HistoryStep> history_step_of_button(std::uint8_t button);

}  // namespace velmyr::frontend
