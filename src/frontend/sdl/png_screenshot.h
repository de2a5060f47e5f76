#pragma once

#include <cstdio>
#include <string>

#include "screen/indexed_screen.h"

namespace velmyr::frontend {

// A saved screenshot's file name, or why none was saved.
struct ScreenshotResult {
  std::string name;     // empty when nothing was saved
  std::string failure;  // what went wrong, in words for the user; empty on success
};

// Saves the whole 320 x 200 screen as an 8-bit indexed PNG with the current palette, in the current
// directory, under the first free name velmyr-0001.png .. velmyr-9999.png; an existing file is never
// replaced and no partial file is left behind. No run-time error is raised for a screenshot: the
// caller tells the user. A place's text (the view's, when one was told) goes into the file's text
// chunks with its description.
ScreenshotResult save_screenshot(const screen::ScreenState& screen, const std::string& place_text = {});

// Writes the screen as a PNG to `file`; 0, or the errno of the write that failed (EIO when libpng
// failed for another reason). `file` is flushed but not closed.
int write_screenshot_png(std::FILE* file, const screen::ScreenState& screen,
                         const std::string& place_text = {});

// Why a file could not be created or written, for an errno of open(), write() or close().
std::string screenshot_failure(int error);

}  // namespace velmyr::frontend
