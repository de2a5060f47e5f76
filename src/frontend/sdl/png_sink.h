#pragma once

#include <png.h>

#include <array>
#include <cstdio>

#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend {

// Where libpng's output goes, and the errno of the first write that failed.
struct PngSink {
  std::FILE* file = nullptr;
  int error = 0;
};

// A write structure whose errors end the write (with a longjmp to png_jmpbuf) and say nothing; its
// output goes to `sink`. Null when libpng has no memory for it.
png_structp make_png_writer(PngSink& sink);

// The palette as a PNG's PLTE has it: every entry as the screen shows it.
std::array<png_color, screen::kPaletteEntries> png_palette(const ShownPalette& shown);

}  // namespace velmyr::frontend
