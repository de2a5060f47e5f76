#include "frontend/web/page_bridge.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

namespace velmyr::frontend::web {

namespace {

// clang-format off
// The slot of a press's field as the page's bridge lays a press out (-1 for a field it has not).
EM_JS(int, js_press_slot, (const char* name), {
  return Module.velmyrPage.pressSlot(UTF8ToString(name));
});

// The next press into `capacity` 32-bit slots at `out`: 1, or 0 when none waits.
EM_JS(int, js_take_press, (std::int32_t* out, int capacity), {
  return Module.velmyrPage.takeEvent(HEAP32, out >> 2, capacity);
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

EM_JS(void, js_show_view, (double re, double im, double zoom, int limit), {
  Module.velmyrPage.showView({re, im, zoom, limit});
});

// Makes one character per byte, 0 to 255, with no UTF-8 decoding.
EM_JS(void, js_write_output, (const char* bytes, int length), {
  Module.velmyrPage.writeOutput(String.fromCharCode.apply(null, HEAPU8.subarray(bytes, bytes + length)));
});

EM_JS(void, js_write_diagnostic, (const char* line, int length), {
  Module.velmyrPage.writeDiagnostic(UTF8ToString(line, length));
});

EM_JS(void, js_show_threads, (int threads), {
  Module.velmyrPage.showThreads(threads);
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
  // The page declares where each field goes; it is asked once for each.
  struct Slots {
    int pointer, usage, modifiers, character, layout_key, x, y, action;
  };
  static const Slots slots{js_press_slot("pointer"),   js_press_slot("usage"),     js_press_slot("modifiers"),
                           js_press_slot("character"), js_press_slot("layoutKey"), js_press_slot("x"),
                           js_press_slot("y"),         js_press_slot("action")};
  std::array<std::int32_t, 16> fields{};
  if (js_take_press(fields.data(), static_cast<int>(fields.size())) == 0) return std::nullopt;
  // A field the page does not lay out reads 0.
  auto field = [&fields](int slot) {
    return slot >= 0 && static_cast<std::size_t>(slot) < fields.size()
               ? fields[static_cast<std::size_t>(slot)]
               : 0;
  };
  if (field(slots.pointer) == 1) {
    // The page's pixel may lie anywhere around the canvas; the screen is far smaller than int16.
    auto coordinate = [](std::int32_t v) {
      return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
    };
    // The pointer's action as the page numbers them; another number is no command at all.
    const std::int32_t action = field(slots.action);
    if (action < 0 || action > static_cast<std::int32_t>(screen::PointerAction::drag)) return PageEvent{};
    return PageEvent{std::nullopt, screen::PointerPress{coordinate(field(slots.x)), coordinate(field(slots.y)),
                                                        static_cast<screen::PointerAction>(action)}};
  }
  auto unsigned_field = [&field](int slot) { return static_cast<std::uint32_t>(field(slot)); };
  return PageEvent{PagePress{unsigned_field(slots.usage), unsigned_field(slots.modifiers),
                             static_cast<char32_t>(unsigned_field(slots.character)),
                             static_cast<char32_t>(unsigned_field(slots.layout_key))},
                   std::nullopt};
}

void rest_in_page(std::uint32_t timeout_ms) { js_rest(timeout_ms); }

void yield_to_browser() { js_yield(); }

void show_page_frame(const std::uint8_t* rgba) { js_show_frame(rgba); }

void show_page_console(std::string_view text) { js_show_console(text.data(), static_cast<int>(text.size())); }

void show_page_view(const explorer::ViewState& view) {
  js_show_view(view.centre_re, view.centre_im, view.zoom, view.limit);
}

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

void show_page_threads(int threads) { js_show_threads(threads); }

int page_workers() { return js_page_workers(); }

double page_now_ms() { return emscripten_get_now(); }

}  // namespace velmyr::frontend::web
