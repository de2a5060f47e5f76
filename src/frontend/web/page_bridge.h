#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The few calls between the program and its web page (velmyr-page.js, reached as Module.velmyrPage).
// Translation only: the page keeps the key events and shows what it is given.
namespace velmyr::frontend::web {

// A key press as the page saw it: the physical key as a USB HID usage (0 when unknown), the
// modifier bits of velmyr-keys.js, and the character the layout typed (0 for none).
struct PagePress {
  std::uint32_t usage = 0;
  std::uint32_t modifiers = 0;
  char32_t character = 0;
};

// Modifier bits as velmyr-keys.js sets them.
inline constexpr std::uint32_t kPageLeftShift = 1;
inline constexpr std::uint32_t kPageRightShift = 2;
inline constexpr std::uint32_t kPageLeftCtrl = 4;
inline constexpr std::uint32_t kPageRightCtrl = 8;
inline constexpr std::uint32_t kPageLeftAlt = 16;
inline constexpr std::uint32_t kPageRightAlt = 32;
inline constexpr std::uint32_t kPageNumLock = 64;

std::optional<PagePress> take_page_press();
// Rests until a press may be waiting or timeout_ms have passed, giving the browser the time.
void rest_in_page(std::uint32_t timeout_ms);
// Gives the browser one turn (input, painting) and comes back at once after it.
void yield_to_browser();
// 320 x 200 pixels of 4 bytes, red, green, blue, alpha.
void show_page_frame(const std::uint8_t* rgba);
void show_page_console(std::string_view text);
void write_page_output(std::string_view bytes);
void write_page_diagnostic(std::string_view line);
// A setting of the page's address (?NO87=1 and so on), standing for the environment.
std::optional<std::string> page_setting(const char* name);
void tell_page_run_ended(int exit_code);
double page_now_ms();

}  // namespace velmyr::frontend::web
