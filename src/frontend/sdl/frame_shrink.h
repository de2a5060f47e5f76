#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/indexed_screen.h"

namespace velmyr::frontend {

// The screen as 320 x 200 ARGB pixels, row by row.
using ArgbScreen = std::array<std::uint32_t, screen::kScreenBytes>;

// Writes `screen` shrunk to width x height pixels (1..320 by 1..200) into rows of pitch_bytes (a
// multiple of 4) starting at out: each pixel the average of the part of the screen it covers, every
// screen pixel weighed by how much of it lies there, each level rounded to the nearest; alpha FFh.
void shrink_frame(const ArgbScreen& screen, int width, int height, std::uint32_t* out,
                  std::size_t pitch_bytes);

}  // namespace velmyr::frontend
