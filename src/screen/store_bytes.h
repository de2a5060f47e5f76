#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace velmyr::screen {

// A store of 16-bit words read as a run of bytes: byte i is the low 8 bits of element i / 2 when i is
// even and its high 8 bits when i is odd, on any host. On a little-endian host that is the words'
// own memory, so a run of bytes is one block move. Callers keep offset + count within 2 * size.

inline void read_store_bytes(std::span<const std::int16_t> store, std::size_t offset, std::uint8_t* out,
                             std::size_t count) {
  if (count == 0) return;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, reinterpret_cast<const unsigned char*>(store.data()) + offset, count);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t byte = offset + i;
      const auto word = static_cast<std::uint16_t>(store[byte / 2]);
      out[i] = static_cast<std::uint8_t>(byte % 2 == 0 ? word : word >> 8);
    }
  }
}

inline void write_store_bytes(std::span<std::int16_t> store, std::size_t offset, const std::uint8_t* in,
                              std::size_t count) {
  if (count == 0) return;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(reinterpret_cast<unsigned char*>(store.data()) + offset, in, count);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t byte = offset + i;
      const auto word = static_cast<std::uint16_t>(store[byte / 2]);
      const auto updated = static_cast<std::uint16_t>(byte % 2 == 0 ? (word & 0xFF00u) | in[i]
                                                                    : (word & 0x00FFu) | (in[i] << 8));
      store[byte / 2] = static_cast<std::int16_t>(updated);
    }
  }
}

}  // namespace velmyr::screen
