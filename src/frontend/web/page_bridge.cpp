/*
 * Carries calls between the C++ program and its page: the EM_JS bodies are JavaScript, and the
 * functions after them convert arguments and results. Console text and output cross as a pointer
 * and a length, read straight from the program's memory. js_rest and js_yield suspend the program
 * until the page's promise settles, so the browser can run meanwhile; the other calls give it no
 * turn.
 */
#include "frontend/web/page_bridge.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

namespace velmyr::frontend::web {

namespace {

// clang-format off
// A pointer press fills the last three fields: 1, then its screen pixel's x and y.
EM_JS(int, js_take_press, (std::uint32_t* out), {
  const press = Module.velmyrPage.takeEvent();
  if (!press) return 0;
  if (press.pointer) {
    // out is a byte address, so out >> 2 is its index in the 32-bit heap view. The coordinates go
    // in signed, since a press can lie left of the canvas or above it.
    HEAP32[(out >> 2) + 4] = 1;
    HEAP32[(out >> 2) + 5] = press.x;
    HEAP32[(out >> 2) + 6] = press.y;
    return 1;
  }
  HEAPU32[out >> 2] = press.usage;
  HEAPU32[(out >> 2) + 1] = press.modifiers;
  HEAPU32[(out >> 2) + 2] = press.character;
  HEAPU32[(out >> 2) + 3] = press.layoutKey;
  return 1;
});

EM_ASYNC_JS(void, js_rest, (std::uint32_t timeout_ms), {
  await Module.velmyrPage.rest(timeout_ms);
});

EM_ASYNC_JS(void, js_yield, (), {
  await Module.velmyrPage.yieldToBrowser();
});

// The array is a view of the program's memory, not a copy: its pixels change as soon as the buffer
// is rewritten.
EM_JS(void, js_show_frame, (const std::uint8_t* rgba), {
  Module.velmyrPage.showFrame(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4));
});

// Console bytes are code page 437; the reports and the prompt are plain ASCII.
EM_JS(void, js_show_console, (const char* text, int length), {
  Module.velmyrPage.showConsole(String.fromCharCode.apply(null, HEAPU8.subarray(text, text + length)));
});

// Makes one character per byte, 0 to 255, with no UTF-8 decoding.
EM_JS(void, js_write_output, (const char* bytes, int length), {
  Module.velmyrPage.writeOutput(String.fromCharCode.apply(null, HEAPU8.subarray(bytes, bytes + length)));
});

EM_JS(void, js_write_diagnostic, (const char* line, int length), {
  console.error(UTF8ToString(line, length));
});

// -1 means the name is absent; a name with an empty value gives 0.
EM_JS(int, js_setting, (const char* name, char* out, int capacity), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (value === null) return -1;
  return stringToUTF8(value, out, capacity);
});

// The | 0 turns an unset count into 0.
EM_JS(int, js_page_workers, (), {
  return Module.velmyrWorkers | 0;
});

EM_JS(void, js_run_ended, (int exit_code), {
  Module.velmyrPage.runEnded(exit_code);
});
// clang-format on

}  // namespace

std::optional<PageEvent> take_page_event() {
  // The zeros matter: a key press never writes fields[4], and that 0 tells it from a pointer
  // press.
  std::array<std::uint32_t, 7> fields{};
  if (js_take_press(fields.data()) == 0) return std::nullopt;
  if (fields[4] == 1) {
    // The page's pixel may lie anywhere around the canvas; the screen is far smaller than int16.
    auto coordinate = [](std::uint32_t v) {
      // An x of -5 arrives as 4294967291 and the signed cast gives -5 back; 40000 is held at
      // 32767.
      return static_cast<std::int16_t>(std::clamp<std::int32_t>(static_cast<std::int32_t>(v), -32768, 32767));
    };
    return PageEvent{std::nullopt, screen::PointerPress{coordinate(fields[5]), coordinate(fields[6])}};
  }
  return PageEvent{
      PagePress{fields[0], fields[1], static_cast<char32_t>(fields[2]), static_cast<char32_t>(fields[3])},
      std::nullopt};
}

void rest_in_page(std::uint32_t timeout_ms) { js_rest(timeout_ms); }

void yield_to_browser() { js_yield(); }

void show_page_frame(const std::uint8_t* rgba) { js_show_frame(rgba); }

void show_page_console(std::string_view text) { js_show_console(text.data(), static_cast<int>(text.size())); }

void write_page_output(std::string_view bytes) {
  js_write_output(bytes.data(), static_cast<int>(bytes.size()));
}

void write_page_diagnostic(std::string_view line) {
  js_write_diagnostic(line.data(), static_cast<int>(line.size()));
}

std::optional<std::string> page_setting(const char* name) {
  // Settings are short words; a longer one is cut at the buffer's end.
  std::array<char, 256> buffer{};
  const int length = js_setting(name, buffer.data(), static_cast<int>(buffer.size()));
  if (length < 0) return std::nullopt;
  // length leaves out the terminating NUL, so at most 255 bytes come back.
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void tell_page_run_ended(int exit_code) { js_run_ended(exit_code); }

int page_workers() { return js_page_workers(); }

double page_now_ms() { return emscripten_get_now(); }

}  // namespace velmyr::frontend::web
