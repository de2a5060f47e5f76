#include "explorer/status_panel.h"

#include <cstdint>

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

void draw_status_panel() {
  using screen::ItemEnding;
  using screen::place_cursor;
  using screen::print_item;
  numeric::ProcedureScope scope{numeric::CodeUnit::status_panel};
  const ViewState& v = view_state();

  numeric::at_site(1);
  screen::set_text_colour(v.limit);
  numeric::at_site(2);
  place_cursor(1, kPanelColumn);
  numeric::at_site(3);
  print_item(kTitle, ItemEnding::new_line);
  numeric::at_site(4);
  place_cursor(2, kPanelColumn);
  numeric::at_site(5);
  print_item(kByline, ItemEnding::new_line);

  numeric::at_site(6);
  place_cursor(4, kPanelColumn);
  numeric::at_site(7);
  print_item(" Zoom Level:", ItemEnding::new_line);
  numeric::at_site(8);
  place_cursor(5, kPanelColumn);
  numeric::at_site(9);
  print_item(v.zoom, ItemEnding::joined);
  numeric::at_site(10);
  print_item("%", ItemEnding::new_line);

  numeric::at_site(11);
  place_cursor(7, kPanelColumn);
  numeric::at_site(12);
  print_item(" X Position:", ItemEnding::new_line);
  numeric::at_site(13);
  place_cursor(8, kPanelColumn);
  numeric::at_site(14);
  const std::string re = coordinate_text(v.centre_re);
  numeric::at_site(15);
  print_item(re, ItemEnding::new_line);

  numeric::at_site(16);
  place_cursor(10, kPanelColumn);
  numeric::at_site(17);
  print_item(" Y Position:", ItemEnding::new_line);
  numeric::at_site(18);
  place_cursor(11, kPanelColumn);
  numeric::at_site(19);
  const std::string im = coordinate_text(v.centre_im);
  numeric::at_site(20);
  print_item(im, ItemEnding::new_line);

  numeric::at_site(21);
  place_cursor(13, kPanelColumn);
  numeric::at_site(22);
  print_item(" Iterations:", ItemEnding::new_line);
  numeric::at_site(23);
  place_cursor(14, kPanelColumn);
  numeric::at_site(24);
  print_item(" Max :", ItemEnding::joined);
  numeric::at_site(25);
  print_item(v.limit, ItemEnding::new_line);
}

}  // namespace velmyr::explorer
