#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "explorer/view_state.h"
#include "frontend/web/page_key_map.h"
#include "screen/key_event.h"

// The few calls between the program and its web page (its bridge, web/velmyr-bridge.js, reached as
// Module.velmyrPage). Translation only: the page keeps the key events and shows what it is given.
namespace velmyr::frontend::web {

// What the page queued: a key press, or a command of the pointer (a click, a tap, a wheel notch, a
// drag, a pinch) at a screen pixel; neither when the page's pointer action is none the program knows.
struct PageEvent {
  std::optional<PagePress> key;
  std::optional<screen::PointerPress> pointer;
};
std::optional<PageEvent> take_page_event();
// Rests until a press may be waiting or timeout_ms have passed, giving the browser the time.
void rest_in_page(std::uint32_t timeout_ms);
// Gives the browser one turn (input, painting) and comes back at once after it.
void yield_to_browser();
// 320 x 200 pixels of 4 bytes, red, green, blue, alpha.
void show_page_frame(const std::uint8_t* rgba);
void show_page_console(std::string_view text);
// The view after a command changed it, for the page's words about it (its live region, the canvas's
// text alternative).
void show_page_view(const explorer::ViewState& view);
void write_page_output(std::string_view bytes);
void write_page_diagnostic(std::string_view line);
// A setting of the page's address (?NO87=1 and so on), standing for the environment.
std::optional<std::string> page_setting(const char* name);
void tell_page_run_ended(int exit_code);
// How many threads draw a full picture, the browser's own among them.
void show_page_threads(int threads);
// The Web Workers the page made for the program's threads (0 on one thread).
int page_workers();
double page_now_ms();

}  // namespace velmyr::frontend::web
