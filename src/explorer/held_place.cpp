/*
 * Finds the place in pasted text by peeling off what surrounds it and handing the rest to
 * read_place. Blanks go first, then a page address up to the first "#", then the fragment's
 * escapes. Text in none of these shapes reaches read_place with just its outer blanks removed, so
 * one reader judges it.
 */
#include "explorer/held_place.h"

#include <string>

namespace velmyr::explorer {

namespace {

constexpr std::string_view kNoPlaceInAddress =
    "the address holds no place, which follows a # in a Velmyr link";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the caller's text; text of blanks alone comes back empty.
std::string_view without_blanks_around(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An address as a browser writes it: a scheme (a letter, then letters, digits, "+", "-" or "."),
// then "://".
bool is_address(std::string_view text) {
  const std::size_t colon = text.find("://");
  // A "://" found past position 0 means the text has a first character, so text[0] is in range.
  if (colon == std::string_view::npos || colon == 0 || !is_letter(text[0])) return false;
  for (const char c : text.substr(0, colon))
    if (!is_letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; a "%" without two hexadecimal digits stays, for the place reader to refuse.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text. "%3D" gives 3 * 16 + 13 = 61, which is "=".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Steps over the two digits, so decoded output is not decoded again: "%2523" becomes
        // "%23", not "#".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

PlaceReading read_held_place(std::string_view text) {
  // Measured before trimming, so surrounding blanks count towards the limit.
  if (text.size() > kHeldPlaceMaxLength)
    return {std::nullopt, "the text is longer than " + std::to_string(kHeldPlaceMaxLength) + " characters"};
  text = without_blanks_around(text);
  const std::size_t hash = text.find('#');
  if (hash == std::string_view::npos) {
    if (is_address(text)) return {std::nullopt, std::string(kNoPlaceInAddress)};
    return read_place(text);
  }
  // Before the fragment: nothing, or the page's address.
  const std::string_view before = text.substr(0, hash);
  // A "#" after something that is no address stays in, and the place reader gets the whole text.
  if (!before.empty() && !is_address(before)) return read_place(text);
  if (!before.empty() && hash + 1 == text.size()) return {std::nullopt, std::string(kNoPlaceInAddress)};
  return read_place(unescaped(text.substr(hash + 1)));
}

}  // namespace velmyr::explorer
