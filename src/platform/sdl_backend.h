/*
 * Makes the SDL backend behind the Backend interface; no window opens yet.
 */
#pragma once

#include <memory>

#include "platform/backend.h"

namespace velmyr::platform {

std::unique_ptr<Backend> make_sdl_backend();

}  // namespace velmyr::platform
