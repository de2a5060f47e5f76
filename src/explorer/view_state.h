#pragma once

#include "screen/view_state.h"

namespace velmyr::explorer {

using screen::kInitialStep;
using screen::ViewState;

}  // namespace velmyr::explorer
