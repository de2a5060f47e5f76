/*
 * Lays the view's numbers and their labels out as rows of text from one fixed column, working down
 * the screen. The drawing code notes a site with at_site before each screen call and number
 * conversion. The row helpers take their sites as arguments, because one helper serves several
 * rows that must still be told apart.
 */
#include "explorer/status_panel.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "explorer/call_sites.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "numeric/number_text.h"
#include "screen/text_cells.h"

namespace velmyr::explorer {
namespace {

constexpr int kPanelColumn = 27;
constexpr std::size_t kCoordinateWidth = 13;
// Must stay below kCoordinateWidth: the cut starts at this index, and the remaining 13 - 9 = 4
// characters are the tail that is kept.
constexpr std::size_t kCoordinateHead = 9;

constexpr const char* kTitle = "   Velmyr!  ";
constexpr const char* kByline = "  2026 Velmyr";

}  // namespace

std::string coordinate_text(double value) {
  std::string s = numeric::number_text(value);
  // The 17 characters of -1.2345678901D-02 lose 17 - 13 = 4 from index 9, giving -1.234567D-02.
  // The size test also keeps the unsigned subtraction from wrapping below zero.
  if (s.size() > kCoordinateWidth) s.erase(kCoordinateHead, s.size() - kCoordinateWidth);
  return s;
}

namespace {

// The sites of a row: its cursor and its print.
struct RowSites {
  StatusPanelSite cursor, print;
};

// The sites of a coordinate's row: its cursor, its number text and cut, and its print.
struct CoordinateSites {
  StatusPanelSite cursor, text, print;
};

// Places the cursor at column 27 of `row` and writes `text` there, ending its line.
void write_row(screen::ScreenMachine& machine, int row, std::string_view text, RowSites sites) {
  numeric::at_site(sites.cursor);
  screen::place_cursor(machine, row, kPanelColumn);
  numeric::at_site(sites.print);
  screen::print_item(machine, text, screen::ItemEnding::new_line);
}

// The number is converted between the cursor's move and the print, under a site of its own.
// Passing coordinate_text(value) to write_row would convert it before the cursor moved, under
// whichever site was noted last.
void write_coordinate_row(screen::ScreenMachine& machine, int row, double value, CoordinateSites sites) {
  numeric::at_site(sites.cursor);
  screen::place_cursor(machine, row, kPanelColumn);
  numeric::at_site(sites.text);
  const std::string text = coordinate_text(value);
  numeric::at_site(sites.print);
  screen::print_item(machine, text, screen::ItemEnding::new_line);
}

}  // namespace

void draw_status_panel(screen::ScreenMachine& machine, const ViewState& v) {
  using screen::ItemEnding;
  using screen::print_item;
  using Site = StatusPanelSite;
  numeric::ProcedureScope scope{numeric::CodeUnit::status_panel};

  numeric::at_site(Site::text_colour);
  screen::set_text_colour(machine, v.limit);
  write_row(machine, 1, kTitle, {Site::title_cursor, Site::title});
  write_row(machine, 2, kByline, {Site::byline_cursor, Site::byline});

  write_row(machine, 4, " Zoom Level:", {Site::zoom_label_cursor, Site::zoom_label});
  // This row prints two items at two sites, so it can't go through write_row; the joined ending
  // keeps the percent sign on the number's line.
  numeric::at_site(Site::zoom_cursor);
  screen::place_cursor(machine, 5, kPanelColumn);
  numeric::at_site(Site::zoom);
  print_item(machine, v.zoom, ItemEnding::joined);
  numeric::at_site(Site::zoom_percent);
  print_item(machine, "%", ItemEnding::new_line);

  write_row(machine, 7, " X Position:", {Site::x_label_cursor, Site::x_label});
  write_coordinate_row(machine, 8, v.centre_re, {Site::x_cursor, Site::x_text, Site::x});
  write_row(machine, 10, " Y Position:", {Site::y_label_cursor, Site::y_label});
  write_coordinate_row(machine, 11, v.centre_im, {Site::y_cursor, Site::y_text, Site::y});

  write_row(machine, 13, " Iterations:", {Site::limit_label_cursor, Site::limit_label});
  numeric::at_site(Site::limit_cursor);
  screen::place_cursor(machine, 14, kPanelColumn);
  numeric::at_site(Site::limit_max_label);
  print_item(machine, " Max :", ItemEnding::joined);
  numeric::at_site(Site::limit);
  print_item(machine, v.limit, ItemEnding::new_line);
}

}  // namespace velmyr::explorer
