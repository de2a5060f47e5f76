/*
 * Serves the program's console calls from the page, mostly by passing them on to the page bridge;
 * byte input ends at once, without waiting or touching the byte.
 */
#include "frontend/web/web_console.h"

#include <emscripten.h>

#include <algorithm>

#include "frontend/web/page_bridge.h"

namespace velmyr::frontend::web {

screen::Console::Read WebConsole::read_input_byte(std::uint8_t& byte, std::uint32_t timeout_ms) {
  (void)byte;
  (void)timeout_ms;
  return Read::end;
}

void WebConsole::write_output(std::string_view bytes) { write_page_output(bytes); }

void WebConsole::write_diagnostic(std::string_view line) { write_page_diagnostic(line); }

std::optional<std::string> WebConsole::environment(const char* name) { return page_setting(name); }

// A fixed rest, whatever keys come meanwhile; the page stays live through it.
void WebConsole::sleep_ms(std::uint32_t ms) { emscripten_sleep(ms); }

// The fraction of a millisecond is dropped.
std::uint64_t WebConsole::now_ms() { return static_cast<std::uint64_t>(page_now_ms()); }

// With no workers the program's own thread still counts, so 0 becomes 1.
int WebConsole::processors() { return std::max(1, page_workers()); }

}  // namespace velmyr::frontend::web
