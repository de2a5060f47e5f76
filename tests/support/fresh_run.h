#pragma once

#include <memory>

#include "explorer/run.h"
#include "support/headless_front_end.h"

namespace velmyr::testing {

// A fresh run on the headless front end, the current one from now on: every record of the program
// at its start.
inline std::unique_ptr<explorer::Run> fresh_run(HeadlessFrontEnd& front_end) {
  return std::make_unique<explorer::Run>(front_end, front_end);
}

}  // namespace velmyr::testing
