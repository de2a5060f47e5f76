#pragma once

#include <bit>
#include <type_traits>

namespace velmyr::numeric {

// std::bit_cast, also with a standard library that lacks it (Emscripten 3.1's libc++): the compiler's
// builtin, which std::bit_cast is made of, does the same.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace velmyr::numeric
