#include "frontend/sdl/sdl_clipboard.h"

#include <gtest/gtest.h>

namespace velmyr::frontend {
namespace {

SDL_Keysym keysym(SDL_Keycode sym, std::uint16_t mod, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  key.scancode = scancode;
  return key;
}

// The key of the layout's "c" or "v" with Ctrl, Shift or not, and without Alt or the logo key.
TEST(SdlClipboard, CommandKeys) {
  struct Case {
    SDL_Keysym key;
    std::optional<ClipboardCommand> command;
  };
  const Case cases[] = {
      {keysym(SDLK_c, KMOD_LCTRL, SDL_SCANCODE_C), ClipboardCommand::copy_place},
      {keysym(SDLK_c, KMOD_RCTRL | KMOD_NUM), ClipboardCommand::copy_place},
      {keysym(SDLK_c, KMOD_LCTRL | KMOD_LSHIFT), ClipboardCommand::copy_place},
      {keysym(SDLK_v, KMOD_LCTRL, SDL_SCANCODE_V), ClipboardCommand::paste_place},
      {keysym(SDLK_v, KMOD_RCTRL | KMOD_CAPS), ClipboardCommand::paste_place},
      // A layout whose "c" lies where QWERTY has "i" (Dvorak).
      {keysym(SDLK_c, KMOD_LCTRL, SDL_SCANCODE_I), ClipboardCommand::copy_place},
      {keysym(SDLK_c, KMOD_NONE), std::nullopt},
      {keysym(SDLK_v, KMOD_LSHIFT), std::nullopt},
      {keysym(SDLK_c, KMOD_LCTRL | KMOD_LALT), std::nullopt},
      {keysym(SDLK_v, KMOD_LCTRL | KMOD_RALT), std::nullopt},
      {keysym(SDLK_c, KMOD_LCTRL | KMOD_LGUI), std::nullopt},
      {keysym(SDLK_x, KMOD_LCTRL), std::nullopt},
      {keysym(SDLK_KP_8, KMOD_LCTRL), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clipboard_command(c.key), c.command) << c.key.sym << " " << c.key.mod;
  }
}

}  // namespace
}  // namespace velmyr::frontend
