/*
 * Reads a place from a PNG file's text chunk and builds the chunks that carry one.
 * place_text_in_png walks the chunks in file order, checking bounds, type and CRC before
 * take_png_chunk judges the layout, and stops with a reason at the first failure. read_place_png
 * passes the text it finds to read_place, so a refusal can come from the file or from the text.
 */
#include "explorer/place_png.h"

#include <algorithm>
#include <array>

#include "explorer/png_layout.h"

namespace velmyr::explorer {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length, type and check around its data.
constexpr std::size_t kChunkFrameBytes = 12;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;

// Entry n is the CRC register after the eight bits of byte n have gone through the reflected
// CRC-32 polynomial, which lets png_crc take a whole byte per step.
constexpr std::array<std::uint32_t, 256> build_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = build_crc_table();

// Bytes are widened before the shift, because a promoted int shifted by 24 could reach its sign
// bit.
std::uint32_t big_endian_32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void append_big_endian_32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

bool is_chunk_type(const std::uint8_t* type) {
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = type[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// The length counts the keyword, the zero separator and the text, so 5 and 10 characters give 16.
// The CRC covers the type as well but not the length, which is why type_at is taken after the
// length is written.
void append_text_chunk(std::vector<std::uint8_t>& out, std::string_view keyword, std::string_view text) {
  append_big_endian_32(out, static_cast<std::uint32_t>(keyword.size() + 1 + text.size()));
  const std::size_t type_at = out.size();
  for (const char c : std::string_view("tEXt")) out.push_back(static_cast<std::uint8_t>(c));
  for (const char c : keyword) out.push_back(static_cast<std::uint8_t>(c));
  out.push_back(0);
  for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
  // The CRC is complete before the append can reallocate out, so the span is not read after its
  // storage moves.
  append_big_endian_32(out, png_crc(std::span(out).subspan(type_at)));
}

PngPlaceText refused(std::string why) { return {{}, std::move(why)}; }

}  // namespace

std::uint32_t png_crc(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string png_size_refusal(std::uint64_t size, std::uint64_t max_bytes) {
  if (size <= max_bytes) return {};
  if (max_bytes >= kPosterPngMaxBytes)
    return "the file is larger than " + std::to_string(max_bytes >> 30) + " GiB, far larger than a poster";
  return "the file is larger than " + std::to_string(max_bytes >> 20) + " MiB, far larger than a saved picture";
}

PngPlaceText place_text_in_png(std::span<const std::uint8_t> bytes, std::uint64_t max_bytes) {
  if (std::string too_large = png_size_refusal(bytes.size(), max_bytes); !too_large.empty())
    return refused(std::move(too_large));
  // Only the bytes present are compared, so a file of 3 matching bytes passes here and is reported
  // as truncated below. An empty file would match trivially and is ruled out separately.
  const std::size_t signature_bytes = std::min(bytes.size(), kPngSignature.size());
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(signature_bytes),
                  kPngSignature.begin()) ||
      bytes.empty())
    return refused("it is not a PNG file");
  // This may lie past the end of a short file; the std::min in the loop keeps the subtraction from
  // wrapping.
  std::size_t at = kPngSignature.size();
  PngLayout layout;
  PngPlaceText found;
  bool place_found = false;
  for (;;) {
    // Every chunk, its frame included, must lie inside the file.
    if (bytes.size() - std::min(at, bytes.size()) < kChunkFrameBytes)
      return refused("the PNG file is truncated");
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t length = big_endian_32(chunk);
    if (length > kMaxChunkLength || !is_chunk_type(chunk + 4))
      return refused("the PNG file is corrupt: a chunk's length or type is not valid");
    // The frame check above guarantees at least 12 bytes after at, so this subtraction cannot
    // wrap.
    if (bytes.size() - at - kChunkFrameBytes < length) return refused("the PNG file is truncated");
    const std::string type(reinterpret_cast<const char*>(chunk + 4), 4);
    const std::span<const std::uint8_t> typed_data = bytes.subspan(at + 4, 4 + std::size_t{length});
    if (png_crc(typed_data) != big_endian_32(chunk + 8 + length))
      return refused("the PNG file is corrupt: its " + type + " chunk fails its check");
    const std::span<const std::uint8_t> data = typed_data.subspan(4);
    at += kChunkFrameBytes + length;
    if (std::string layout_fault = take_png_chunk(layout, type, data); !layout_fault.empty())
      return refused("the PNG file is corrupt: " + layout_fault);
    // The loop's one exit without a refusal: a file lacking this chunk runs into the truncation
    // check instead.
    if (type == "IEND") break;
    if (type == "tEXt") {
      const std::string_view text(reinterpret_cast<const char*>(data.data()), length);
      const std::size_t separator = text.find('\0');
      if (separator == std::string_view::npos)
        return refused("the PNG file is corrupt: a text chunk has no keyword");
      if (text.substr(0, separator) == kPlaceKeyword) {
        if (place_found) return refused("the PNG file holds two Velmyr places");
        // The walk continues after a match, so a second place or damage in a later chunk still
        // refuses the file.
        place_found = true;
        found.text = std::string(text.substr(separator + 1));
      }
    }
  }
  if (at != bytes.size()) return refused("the PNG file is corrupt: bytes follow its end");
  if (!place_found) return refused("the PNG file holds no Velmyr place");
  return found;
}

PlaceReading read_place_png(std::span<const std::uint8_t> bytes, std::uint64_t max_bytes) {
  PngPlaceText text = place_text_in_png(bytes, max_bytes);
  if (!text.refusal.empty()) return {std::nullopt, std::move(text.refusal)};
  return read_place(text.text);
}

std::vector<std::uint8_t> place_chunks(const ViewState& view) {
  std::vector<std::uint8_t> out;
  append_text_chunk(out, kDescriptionKeyword, place_description(view));
  append_text_chunk(out, kPlaceKeyword, place_text(view));
  return out;
}

}  // namespace velmyr::explorer
