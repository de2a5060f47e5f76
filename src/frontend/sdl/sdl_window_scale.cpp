#include "frontend/sdl/sdl_window_scale.h"

namespace velmyr::frontend {

int window_scale(const std::optional<std::string>& setting) {
  if (!setting || setting->empty() || setting->size() > 2) return kDefaultWindowScale;
  int value = 0;
  for (char c : *setting) {
    if (c < '0' || c > '9') return kDefaultWindowScale;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaximumWindowScale) return kDefaultWindowScale;
  return value;
}

}  // namespace velmyr::frontend
