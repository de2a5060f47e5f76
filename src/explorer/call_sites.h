#pragma once

#include <cstdint>

#include "numeric/code_location.h"

namespace velmyr::explorer {

// The call sites of each of the program's procedures, by name: a report's address is the procedure's
// code unit and one of these. Each number is given here once and never reused, so that a new call
// takes a new name with the next free number and leaves every other report as it was.

enum class MainProgramSite : std::uint16_t {
  enter_graphics_mode = 1,
  start_ramp = 2,
  first_picture = 3,
  poll = 4,
  pan_up = 5,
  pan_down = 6,
  pan_left = 7,
  pan_right = 8,
  zoom_in = 9,
  zoom_out = 10,
  limit_up = 11,
  limit_down = 12,
  escape = 13,
  status_panel = 14,
  requested_place = 15,
  history_step = 16,
};
constexpr numeric::CodeUnit unit_of(MainProgramSite) { return numeric::CodeUnit::main_program; }

enum class RenderFrameSite : std::uint16_t {
  write_pixel = 1,
  poll = 2,
};
constexpr numeric::CodeUnit unit_of(RenderFrameSite) { return numeric::CodeUnit::render_frame; }

enum class RenderRectSite : std::uint16_t {
  pixels = 1,
};
constexpr numeric::CodeUnit unit_of(RenderRectSite) { return numeric::CodeUnit::render_rect; }

// The block kept is saved between its two corners and restored at its new top-left pixel; then the
// strip that comes into view is rendered.
enum class PanViewSite : std::uint16_t {
  kept_first_corner = 1,
  kept_second_corner = 2,
  save_kept = 3,
  kept_new_corner = 4,
  restore_kept = 5,
  render_strip = 6,
};
constexpr numeric::CodeUnit unit_of(PanViewSite) { return numeric::CodeUnit::pan_view; }

enum class PaletteRampSite : std::uint16_t {
  loop_bound = 1,
  level = 2,
  set_level = 3,
  set_black_end = 4,
};
constexpr numeric::CodeUnit unit_of(PaletteRampSite) { return numeric::CodeUnit::palette_ramp; }

// A row of text is its cursor, then its print; a coordinate's row has its cut text in between.
enum class StatusPanelSite : std::uint16_t {
  text_colour = 1,
  title_cursor = 2,
  title = 3,
  byline_cursor = 4,
  byline = 5,
  zoom_label_cursor = 6,
  zoom_label = 7,
  zoom_cursor = 8,
  zoom = 9,
  zoom_percent = 10,
  x_label_cursor = 11,
  x_label = 12,
  x_cursor = 13,
  x_text = 14,
  x = 15,
  y_label_cursor = 16,
  y_label = 17,
  y_cursor = 18,
  y_text = 19,
  y = 20,
  limit_label_cursor = 21,
  limit_label = 22,
  limit_cursor = 23,
  limit_max_label = 24,
  limit = 25,
};
constexpr numeric::CodeUnit unit_of(StatusPanelSite) { return numeric::CodeUnit::status_panel; }

enum class RenderPosterSite : std::uint16_t {
  bands = 1,
  faulting_pixel = 2,
};
constexpr numeric::CodeUnit unit_of(RenderPosterSite) { return numeric::CodeUnit::render_poster; }

}  // namespace velmyr::explorer
