// libFuzzer target: the PNG place reader on any bytes. A file it accepts holds a place chunk whose
// text the place reader accepts; a file it refuses gets one line of reason.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "explorer/place_png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace e = velmyr::explorer;
  const std::span<const std::uint8_t> bytes(data, size);
  const e::PlaceReading reading = e::read_place_png(bytes);
  if (!reading.view) {
    if (reading.refusal.empty() || reading.refusal.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const e::PngPlaceText text = e::place_text_in_png(bytes);
  if (!text.refusal.empty() || !e::read_place(text.text).view) std::abort();
  return 0;
}
