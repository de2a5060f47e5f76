#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string>
#include <string_view>

#include "explorer/view_state.h"

namespace velmyr::frontend {

// Two commands beyond the explorer's keys, on the window's clipboard: Ctrl+C copies the view's place,
// Ctrl+V goes to the place on the clipboard (Shift may be held too, as terminals ask). The key still
// reaches the explorer, which ignores it, so it stops a drawing as any key does.
enum class ClipboardCommand { copy_place, paste_place };
std::optional<ClipboardCommand> clipboard_command(const SDL_Keysym& key);

// Puts the place's text on the clipboard; returns the line for standard error that says so, or why
// it could not.
std::string copy_place_to_clipboard(std::string_view place_text);

// The place on the clipboard, in any form a user holds it, or the line for standard error that says
// why there is none.
struct ClipboardPlace {
  std::optional<explorer::ViewState> view;
  std::string refusal_line;
};
ClipboardPlace place_on_clipboard();

}  // namespace velmyr::frontend
