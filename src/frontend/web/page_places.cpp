/*
 * Carries text and bytes between C++ and the page's script, in both directions. The EM_JS
 * functions run JavaScript on the module's memory; the C++ functions after them size the buffers
 * and turn the results into owned strings and vectors. Text of unknown length takes two calls: one
 * measures it in UTF-8 bytes, the next copies it with a terminating NUL, which is trimmed
 * afterwards. The two calls must follow each other with no turn for the browser between them, or
 * the size could belong to other content.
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

// Places are ASCII; the chunks are bytes; the entry is one of the names in kEntryNames.
EM_JS(void, js_show_place, (const char* text, int length, const std::uint8_t* chunks, int chunk_bytes,
                            const char* entry), {
  Module.velmyrPage.places.showPlace(UTF8ToString(text, length), HEAPU8.slice(chunks, chunks + chunk_bytes),
                                     UTF8ToString(entry));
});

// The waiting address's text, its length in UTF-8 bytes first (-1 when none waits).
EM_JS(int, js_address_length, (), {
  const address = Module.velmyrPage.places.nextAddress();
  return address ? lengthBytesUTF8(address.text) : -1;
});

// Takes the waiting address: its text and what it is into the buffers; 1 when the browser's history
// moved there.
EM_JS(int, js_take_address, (char* text, int text_capacity, char* what, int what_capacity), {
  const address = Module.velmyrPage.places.takeAddress();
  stringToUTF8(address.text, text, text_capacity);
  stringToUTF8(address.what, what, what_capacity);
  return address.fromHistory ? 1 : 0;
});

// The waiting picture's size (its bytes cut at `limit`), or -1 when none waits.
EM_JS(int, js_picture_size, (int limit), {
  return Module.velmyrPage.places.pictureSize(limit);
});

// `size` must be the value js_picture_size just returned: `out` has room for that many bytes, and
// subarray leaves the rest of a longer picture behind.
EM_JS(void, js_take_picture, (std::uint8_t* out, int size, char* name, int name_capacity), {
  const picture = Module.velmyrPage.places.takePicture();
  HEAPU8.set(picture.bytes.subarray(0, size), out);
  stringToUTF8(picture.name, name, name_capacity);
});

// The UTF-8 length of the waiting paste cut at `limit` characters, or -1 when none waits.
EM_JS(int, js_paste_length, (int limit), {
  const text = Module.velmyrPage.places.waitingPaste();
  return text === null ? -1 : lengthBytesUTF8(text.slice(0, limit));
});

// `limit` counts UTF-16 units but `capacity` counts bytes, and `limit` must equal the one given to
// js_paste_length. With a limit of 3, "aé€x" is cut to "aé€", which is 1 + 2 + 3 = 6 bytes, so the
// capacity is 7.
EM_JS(void, js_take_paste, (char* out, int capacity, int limit), {
  stringToUTF8(Module.velmyrPage.places.takePaste().slice(0, limit), out, capacity);
});

EM_JS(void, js_show_notice, (const char* line, int length, int address_refused), {
  Module.velmyrPage.places.showNotice(UTF8ToString(line, length), address_refused !== 0);
});
// clang-format on

constexpr int kNameCapacity = 256;

const char* entry_name(screen::PlaceEntry entry) {
  switch (entry) {
    case screen::PlaceEntry::first:
      return "first";
    case screen::PlaceEntry::added:
      return "added";
    case screen::PlaceEntry::replaced:
      return "replaced";
    case screen::PlaceEntry::moved:
      return "moved";
  }
  // Reached only by a value that none of the cases names.
  return "replaced";
}

}  // namespace

std::optional<std::string> page_address_place() {
  const int length = js_address_place_length();
  // An empty place counts as none here; take_page_address instead passes an empty address on and
  // treats only a negative length as none.
  if (length <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  js_address_place(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void show_page_place(std::string_view place_text, const std::vector<std::uint8_t>& chunks,
                     screen::PlaceEntry entry) {
  // A string_view need not end in NUL, so its length goes along. The script slices the chunks into
  // a copy of its own, which stays valid after the vector is gone.
  js_show_place(place_text.data(), static_cast<int>(place_text.size()), chunks.data(),
                static_cast<int>(chunks.size()), entry_name(entry));
}

std::optional<PageAddress> take_page_address() {
  const int length = js_address_length();
  if (length < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::string what(kNameCapacity, '\0');
  const bool from_history = js_take_address(text.data(), length + 1, what.data(), kNameCapacity) != 0;
  text.resize(static_cast<std::size_t>(length));
  // stringToUTF8 puts its NUL within the capacity, so find succeeds; a longer name arrives cut to
  // at most 255 bytes.
  what.resize(what.find('\0'));
  return PageAddress{std::move(text), from_history, std::move(what)};
}

std::optional<PagePicture> take_page_picture() {
  // The extra byte keeps an oversized picture distinguishable from one of exactly the largest
  // size, without copying all of it.
  const int size = js_picture_size(static_cast<int>(explorer::kPlacePngMaxBytes + 1));
  if (size < 0) return std::nullopt;
  PagePicture picture;
  picture.bytes.resize(static_cast<std::size_t>(size));
  std::string name(kNameCapacity, '\0');
  js_take_picture(picture.bytes.data(), size, name.data(), kNameCapacity);
  name.resize(name.find('\0'));
  picture.name = std::move(name);
  return picture;
}

std::optional<std::string> take_page_paste(int limit) {
  const int length = js_paste_length(limit);
  if (length < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  js_take_paste(text.data(), length + 1, limit);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void show_page_place_notice(std::string_view line, bool address_refused) {
  js_show_notice(line.data(), static_cast<int>(line.size()), address_refused ? 1 : 0);
}

}  // namespace velmyr::frontend::web
