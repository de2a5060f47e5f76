/*
 * Maps SDL key and button codes to history steps, keeping no state; nullopt means no step.
 */
#include "frontend/sdl/sdl_history_input.h"

#include <SDL_mouse.h>

namespace velmyr::frontend {

std::optional<screen::HistoryStep> history_step_of_key(const SDL_Keysym& key) {
  // The scancode names the physical key, so the keyboard layout does not matter.
  if (key.scancode != SDL_SCANCODE_BACKSPACE) return std::nullopt;
  // Caps Lock and Num Lock are not tested, so neither blocks a step.
  if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE)) != 0) return std::nullopt;
  return (key.mod & KMOD_SHIFT) != 0 ? screen::HistoryStep::forward : screen::HistoryStep::back;
}

std::optional<screen::HistoryStep> history_step_of_button(std::uint8_t button) {
  if (button == SDL_BUTTON_X1) return screen::HistoryStep::back;
  if (button == SDL_BUTTON_X2) return screen::HistoryStep::forward;
  return std::nullopt;
}

}  // namespace velmyr::frontend
