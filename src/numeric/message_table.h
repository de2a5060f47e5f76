#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velmyr::numeric {

// Message numbers of the texts that reports and the key prompt write.
inline constexpr std::uint16_t kRunTimeMessageBase = 0x1000;  // ordinary error code n is 1000h + n
inline constexpr std::uint16_t kUnprintableErrorMessage = 0x10FF;
inline constexpr std::uint16_t kHitAnyKeyMessage = 0x8007;
inline constexpr std::uint16_t kInMessage = 0x8008;
inline constexpr std::uint16_t kModuleMessage = 0x800B;
inline constexpr std::uint16_t kAtAddressMessage = 0x800C;
inline constexpr std::uint16_t kFatalMessageBase = 0x9A00;  // start-up layer's fatal error n is 9A00h + n
inline constexpr std::uint16_t kRunTimeErrorMessage = 0x9AFF;
inline constexpr std::uint16_t kTableEndNumber = 0xFFFF;

inline constexpr std::string_view kMessageTableMarker = "<<FMSG>>";

// The read-only message table: the marker, then entries of a 16-bit little-endian number and a text
// ending in a zero byte, closed by the entry numbered FFFFh.
std::span<const std::uint8_t> message_table();

// The text of the first entry of `table` numbered `number`; nothing when the end entry comes first.
// A table cut short (no end entry, or a text without its zero byte) also yields nothing: the walk
// never reads past the table's last byte.
std::optional<std::string_view> message_text_in(std::span<const std::uint8_t> table, std::uint16_t number);

std::optional<std::string_view> message_text(std::uint16_t number);

// The text a report writes for `number`: numbers below 256 are error codes, looked up as 1000h + code,
// and a number with no entry writes "Unprintable error".
std::string_view report_message(std::uint16_t number);

}  // namespace velmyr::numeric
