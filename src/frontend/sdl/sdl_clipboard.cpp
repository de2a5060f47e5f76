/*
 * Recognises the clipboard keys and moves a place's text to and from SDL's clipboard. Failures
 * come back as finished message lines, which the caller has to write out.
 */
#include "frontend/sdl/sdl_clipboard.h"

#include <SDL_clipboard.h>
#include <SDL_error.h>
#include <SDL_stdinc.h>

#include "explorer/held_place.h"

namespace velmyr::frontend {

std::optional<ClipboardCommand> clipboard_command(const SDL_Keysym& key) {
  // The masks cover the left and right keys alike: either Ctrl will do, and either Alt rules the
  // command out.
  if ((key.mod & KMOD_CTRL) == 0 || (key.mod & (KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
  if (key.sym == SDLK_c) return ClipboardCommand::copy_place;
  if (key.sym == SDLK_v) return ClipboardCommand::paste_place;
  return std::nullopt;
}

std::string copy_place_to_clipboard(std::string_view place_text) {
  // A string_view need not end in a null character, which SDL's C string must.
  const std::string text(place_text);
  if (SDL_SetClipboardText(text.c_str()) != 0)
    return std::string("velmyr: the place could not be copied to the clipboard: ") + SDL_GetError();
  return "velmyr: copied to the clipboard: " + text;
}

ClipboardPlace place_on_clipboard() {
  // SDL hands over an empty text when the clipboard holds none, or none it can read.
  char* const held = SDL_GetClipboardText();
  // The text is copied before SDL's buffer is freed, and null becomes an empty string, because
  // std::string can't be built from null.
  const std::string text = held != nullptr ? held : "";
  SDL_free(held);
  if (text.empty()) return {std::nullopt, "velmyr: the clipboard holds no text"};
  explorer::PlaceReading reading = explorer::read_held_place(text);
  if (!reading.view) return {std::nullopt, "velmyr: the clipboard: " + reading.refusal};
  return {reading.view, {}};
}

}  // namespace velmyr::frontend
