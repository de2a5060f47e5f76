#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/front_end.h"

// The calls between the program and the page's places (velmyr-places.js, reached as
// Module.velmyrPage.places): the address's place, the current one, the places the page's address
// and kept places go to during the run, the saved pictures the user opens, and the line that says
// why one cannot be opened.
namespace velmyr::frontend::web {

// The place in the page's address (its fragment), when it holds anything.
std::optional<std::string> page_address_place();

// The view's place and the PNG text chunks that carry it, for the address and the saved pictures,
// and what the change did to the places visited, for the browser's history.
void show_page_place(std::string_view place_text, const std::vector<std::uint8_t>& chunks,
                     screen::PlaceEntry entry);

// A place the page asks the run to go to: a new address (typed, pasted, or the browser's Back and
// Forward, which move through its history), or a kept place. `what` names it for a refusal.
struct PageAddress {
  std::string text;
  bool from_history = false;
  std::string what;
};
std::optional<PageAddress> take_page_address();

// A saved picture the user opened (picked or dropped): its name and bytes, at most
// explorer::kPlacePngMaxBytes + 1 of them.
struct PagePicture {
  std::string name;
  std::vector<std::uint8_t> bytes;
};
std::optional<PagePicture> take_page_picture();

// A text the user pasted on the page, cut at `limit` characters.
std::optional<std::string> take_page_paste(int limit);

// One line on the page about a place that could not be opened; empty: none. `address_refused`: the
// place refused was the address's, which stays as the user wrote it.
void show_page_place_notice(std::string_view line, bool address_refused = false);

}  // namespace velmyr::frontend::web
