/*
 * Fetches the address's place and the pictures the user opened, and passes the current place and
 * notices to the page. Incoming data takes two calls, first for the size and then for the bytes,
 * so that C++ owns a large enough buffer before JavaScript fills it. The browser gets no turn
 * between the two, so the size still fits.
 */
#include "frontend/web/page_places.h"

#include <emscripten.h>

#include "explorer/place_png.h"

namespace velmyr::frontend::web {

namespace {

// clang-format off
EM_JS(int, js_address_place_length, (), {
  return lengthBytesUTF8(Module.velmyrPage.places.addressPlace());
});

EM_JS(void, js_address_place, (char* out, int capacity), {
  stringToUTF8(Module.velmyrPage.places.addressPlace(), out, capacity);
});

// Places are ASCII; the chunks are bytes.
EM_JS(void, js_show_place, (const char* text, int length, const std::uint8_t* chunks, int chunk_bytes), {
  Module.velmyrPage.places.showPlace(UTF8ToString(text, length), HEAPU8.slice(chunks, chunks + chunk_bytes));
});

// The waiting picture's size (its bytes cut at `limit`), or -1 when none waits.
EM_JS(int, js_picture_size, (int limit), {
  return Module.velmyrPage.places.pictureSize(limit);
});

// Needs a waiting picture, so js_picture_size must have returned 0 or more first.
EM_JS(void, js_take_picture, (std::uint8_t* out, int size, char* name, int name_capacity), {
  const picture = Module.velmyrPage.places.takePicture();
  HEAPU8.set(picture.bytes.subarray(0, size), out);
  stringToUTF8(picture.name, name, name_capacity);
});

EM_JS(void, js_show_notice, (const char* line, int length), {
  Module.velmyrPage.places.showNotice(UTF8ToString(line, length));
});
// clang-format on

constexpr int kNameCapacity = 256;

}  // namespace

std::optional<std::string> page_address_place() {
  const int length = js_address_place_length();
  if (length <= 0) return std::nullopt;
  // stringToUTF8 also writes a NUL, so a place of 3 bytes needs 4; the resize below drops it
  // again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  js_address_place(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void show_page_place(std::string_view place_text, const std::vector<std::uint8_t>& chunks) {
  js_show_place(place_text.data(), static_cast<int>(place_text.size()), chunks.data(),
                static_cast<int>(chunks.size()));
}

std::optional<PagePicture> take_page_picture() {
  // One byte past the limit is kept, so a picture that is too large still measures as too large
  // after the cut.
  const int size = js_picture_size(static_cast<int>(explorer::kPlacePngMaxBytes + 1));
  if (size < 0) return std::nullopt;
  PagePicture picture;
  picture.bytes.resize(static_cast<std::size_t>(size));
  std::string name(kNameCapacity, '\0');
  js_take_picture(picture.bytes.data(), size, name.data(), kNameCapacity);
  // The NUL is always found, as stringToUTF8 ends the name within its 256 bytes, cutting a longer
  // one.
  name.resize(name.find('\0'));
  picture.name = std::move(name);
  return picture;
}

void show_page_place_notice(std::string_view line) {
  js_show_notice(line.data(), static_cast<int>(line.size()));
}

}  // namespace velmyr::frontend::web
