/*
 * Checks which key presses and mouse buttons count as a step back or forward in the history. The
 * functions tested take a plain key description or button number, so no window or event queue is
 * needed; each answer is a step, or nullopt for input that is none.
 */
#include "frontend/sdl/sdl_history_input.h"

#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <optional>

namespace velmyr::frontend {
namespace {

using screen::HistoryStep;

SDL_Keysym keysym(SDL_Scancode scancode, std::uint16_t mod) {
  SDL_Keysym k{};
  k.scancode = scancode;
  // Derived from the scan code, so both fields describe the same key whichever of them is looked
  // at.
  k.sym = SDL_GetKeyFromScancode(scancode);
  k.mod = mod;
  return k;
}

TEST(HistoryInput, BackspaceGoesBackAndShiftBackspaceForward) {
  struct Case {
    SDL_Scancode scancode;
    std::uint16_t mod;
    std::optional<HistoryStep> step;
  };
  // Shift picks the direction only when no other command modifier is held: Shift with Ctrl is no
  // step at all. Alt+Left and the keyboard's own Back key, which browsers use for this, are not
  // steps here.
  const Case cases[] = {
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, HistoryStep::back},
      {SDL_SCANCODE_BACKSPACE, KMOD_LSHIFT, HistoryStep::forward},
      {SDL_SCANCODE_BACKSPACE, KMOD_RSHIFT, HistoryStep::forward},
      // The locks change nothing.
      {SDL_SCANCODE_BACKSPACE, KMOD_NUM | KMOD_CAPS, HistoryStep::back},
      {SDL_SCANCODE_BACKSPACE, KMOD_SHIFT | KMOD_NUM, HistoryStep::forward},
      // With Ctrl, Alt, AltGr or the GUI key it stays a key.
      {SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, std::nullopt},
      {SDL_SCANCODE_BACKSPACE, KMOD_SHIFT | KMOD_RCTRL, std::nullopt},
      {SDL_SCANCODE_BACKSPACE, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_BACKSPACE, KMOD_MODE, std::nullopt},
      {SDL_SCANCODE_BACKSPACE, KMOD_LGUI, std::nullopt},
      // Other keys, among them the ones that delete, are no steps.
      {SDL_SCANCODE_DELETE, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_KP_BACKSPACE, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_LEFT, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_AC_BACK, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_8, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(history_step_of_key(keysym(c.scancode, c.mod)), c.step)
        << SDL_GetScancodeName(c.scancode) << " with modifiers " << c.mod;
  }
}

TEST(HistoryInput, TheMouseSideButtons) {
  EXPECT_EQ(history_step_of_button(SDL_BUTTON_X1), HistoryStep::back);
  EXPECT_EQ(history_step_of_button(SDL_BUTTON_X2), HistoryStep::forward);
  // SDL numbers its buttons from 1 to 5, the side buttons being 4 and 5, so 0 and 6 lie just
  // outside on either end.
  for (const int other : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, 0, 6})
    EXPECT_EQ(history_step_of_button(static_cast<std::uint8_t>(other)), std::nullopt) << other;
}

}  // namespace
}  // namespace velmyr::frontend
