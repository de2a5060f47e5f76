#include "explorer/status_panel.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "numeric/number_text.h"
#include "screen/text_cells.h"

namespace velmyr::explorer {
namespace {

constexpr int kPanelColumn = 27;
constexpr std::size_t kCoordinateWidth = 13;
constexpr std::size_t kCoordinateHead = 9;

constexpr const char* kTitle = "   Velmyr!  ";
constexpr const char* kByline = "  2026 Velmyr";

}  // namespace

std::string coordinate_text(double value) {
  std::string s = numeric::number_text(value);
  if (s.size() > kCoordinateWidth) s.erase(kCoordinateHead, s.size() - kCoordinateWidth);
  return s;
}

namespace {

// Places the cursor at column 27 of `row` (call site `site`) and writes `text` there, ending its line
// (call site `site` + 1).
void write_row(screen::ScreenMachine& machine, int row, std::string_view text, std::uint16_t site) {
  numeric::at_site(site);
  screen::place_cursor(machine, row, kPanelColumn);
  numeric::at_site(static_cast<std::uint16_t>(site + 1));
  screen::print_item(machine, text, screen::ItemEnding::new_line);
}

// The row of a coordinate: cursor (site), number text and cut (site + 1), print (site + 2).
void write_coordinate_row(screen::ScreenMachine& machine, int row, double value, std::uint16_t site) {
  numeric::at_site(site);
  screen::place_cursor(machine, row, kPanelColumn);
  numeric::at_site(static_cast<std::uint16_t>(site + 1));
  const std::string text = coordinate_text(value);
  numeric::at_site(static_cast<std::uint16_t>(site + 2));
  screen::print_item(machine, text, screen::ItemEnding::new_line);
}

}  // namespace

void draw_status_panel(screen::ScreenMachine& machine, const ViewState& v) {
  using screen::ItemEnding;
  using screen::print_item;
  numeric::ProcedureScope scope{numeric::CodeUnit::status_panel};

  numeric::at_site(1);
  screen::set_text_colour(machine, v.limit);
  write_row(machine, 1, kTitle, 2);
  write_row(machine, 2, kByline, 4);

  write_row(machine, 4, " Zoom Level:", 6);
  numeric::at_site(8);
  screen::place_cursor(machine, 5, kPanelColumn);
  numeric::at_site(9);
  print_item(machine, v.zoom, ItemEnding::joined);
  numeric::at_site(10);
  print_item(machine, "%", ItemEnding::new_line);

  write_row(machine, 7, " X Position:", 11);
  write_coordinate_row(machine, 8, v.centre_re, 13);
  write_row(machine, 10, " Y Position:", 16);
  write_coordinate_row(machine, 11, v.centre_im, 18);

  write_row(machine, 13, " Iterations:", 21);
  numeric::at_site(23);
  screen::place_cursor(machine, 14, kPanelColumn);
  numeric::at_site(24);
  print_item(machine, " Max :", ItemEnding::joined);
  numeric::at_site(25);
  print_item(machine, v.limit, ItemEnding::new_line);
}

}  // namespace velmyr::explorer
