/*
 * Settles the window's scale from the user's setting and the display's size. The setting is parsed
 * strictly, then held to what fits; a value refused or cut still yields a usable scale, with a
 * notice saying why.
 */
#include "frontend/sdl/sdl_window_scale.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "screen/indexed_screen.h"

namespace velmyr::frontend {

namespace {

// At most this many bytes of a rejected value are quoted back, so the notice stays one short line.
constexpr std::size_t kQuotedBytes = 20;

// The value as the user can read it in one line: printable ASCII as is, every other byte as \xNN.
std::string quoted(const std::string& value) {
  std::string shown;
  for (std::size_t i = 0; i < value.size() && i < kQuotedBytes; ++i) {
    // Unsigned, so that byte E9h prints as \xE9; a negative char would widen to FFFFFFE9.
    const auto c = static_cast<unsigned char>(value[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown.push_back(static_cast<char>(c));
    } else {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "\\x%02X", c);
      shown += hex.data();
    }
  }
  if (value.size() > kQuotedBytes) shown += "... (" + std::to_string(value.size()) + " bytes)";
  return "\"" + shown + "\"";
}

std::optional<int> parsed_scale(const std::string& setting) {
  // Two digits at most keep the value below 100, so it cannot overflow; "08" is read as 8, while
  // "016" is refused for its length.
  if (setting.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : setting) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaximumWindowScale) return std::nullopt;
  return value;
}

}  // namespace

// A 1,920 x 1,080 area gives min(6, 5) = 5. The result is never 0, which window_scale takes as
// unknown.
int largest_fitting_scale(int width, int height) {
  return std::max(1, std::min(width / screen::kScreenWidth, height / screen::kScreenHeight));
}

WindowScale window_scale(const std::optional<std::string>& setting, int largest_fitting) {
  // An unknown size sets no limit beyond the maximum.
  const int fitting = largest_fitting > 0 ? largest_fitting : kMaximumWindowScale;
  const int fallback = std::min(kDefaultWindowScale, fitting);
  if (!setting || setting->empty()) return {fallback, {}};
  const std::optional<int> asked = parsed_scale(*setting);
  if (!asked) {
    return {fallback, "velmyr: VELMYR_SCALE=" + quoted(*setting) +
                          " was not used: the scale must be a whole number from 1 to " +
                          std::to_string(kMaximumWindowScale) + "; scale " + std::to_string(fallback) +
                          " is used instead"};
  }
  // Asking for 8 where 5 fits gives 5. The setting is quoted raw here, since parsing has shown it
  // to be one or two digits.
  if (*asked > fitting) {
    return {fitting, "velmyr: VELMYR_SCALE=" + *setting +
                         " makes the window larger than the display; scale " + std::to_string(fitting) +
                         ", the largest that fits, is used instead"};
  }
  return {*asked, {}};
}

}  // namespace velmyr::frontend
