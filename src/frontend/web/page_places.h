#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The calls between the program and the page's places (velmyr-places.js, reached as
// Module.velmyrPage.places): the address's place, the current one, the saved pictures the user
// opens, and the line that says why one cannot be opened.
namespace velmyr::frontend::web {

// The place in the page's address (its fragment), when it holds anything.
std::optional<std::string> page_address_place();

// The view's place and the PNG text chunks that carry it, for the address and the saved pictures.
void show_page_place(std::string_view place_text, const std::vector<std::uint8_t>& chunks);

// A saved picture the user opened (picked or dropped): its name and bytes, at most
// explorer::kPlacePngMaxBytes + 1 of them.
struct PagePicture {
  std::string name;
  std::vector<std::uint8_t> bytes;
};
std::optional<PagePicture> take_page_picture();

// One line on the page about a place that could not be opened; empty: none.
void show_page_place_notice(std::string_view line);

}  // namespace velmyr::frontend::web
