// libFuzzer target: the place reader on any text, in every form a user holds a place (the place, the
// page's fragment or address, blanks around). A text it accepts is a view whose written form reads
// back bit for bit; a text it refuses gets one line of reason.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "explorer/held_place.h"
#include "explorer/place_text.h"

namespace {

bool same_bits(const velmyr::explorer::ViewState& a, const velmyr::explorer::ViewState& b) {
  return std::bit_cast<std::uint64_t>(a.centre_re) == std::bit_cast<std::uint64_t>(b.centre_re) &&
         std::bit_cast<std::uint64_t>(a.centre_im) == std::bit_cast<std::uint64_t>(b.centre_im) &&
         std::bit_cast<std::uint64_t>(a.step) == std::bit_cast<std::uint64_t>(b.step) &&
         std::bit_cast<std::uint64_t>(a.zoom) == std::bit_cast<std::uint64_t>(b.zoom) && a.limit == b.limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace e = velmyr::explorer;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const e::PlaceReading reading = e::read_held_place(text);
  if (!reading.view) {
    if (reading.refusal.empty() || reading.refusal.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const e::ViewState& v = *reading.view;
  if (v.limit < 1 || v.limit > 254 || !(v.step > 0.0) || e::zoom_of_step(v.step) != v.zoom) std::abort();
  const std::string written = e::place_text(v);
  const e::PlaceReading again = e::read_place(written);
  if (written.size() > e::kPlaceTextMaxLength || !again.view || !same_bits(*again.view, v)) std::abort();
  return 0;
}
