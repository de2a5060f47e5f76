#pragma once

#include <gtest/gtest.h>

#include "numeric/real_arithmetic.h"

namespace velmyr::testing {

// The backends as types, for typed tests of the arithmetic: the software backend everywhere, the
// native one where the processor has the extended type.
#if VELMYR_HAVE_NATIVE_EXTENDED
using BackendTypes = ::testing::Types<numeric::NativeArithmetic, numeric::SoftArithmetic>;
#else
using BackendTypes = ::testing::Types<numeric::SoftArithmetic>;
#endif

// The backends as the explorer chooses them when it starts, for tests of what it draws with each.
inline constexpr numeric::Backend kBackends[] = {numeric::Backend::native, numeric::Backend::software};

}  // namespace velmyr::testing
