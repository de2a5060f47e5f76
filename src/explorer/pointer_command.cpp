#include "explorer/pointer_command.h"

#include <cstdlib>

#include "explorer/pan_commands.h"
#include "explorer/place_commands.h"
#include "explorer/render_pool.h"
#include "explorer/status_panel.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"

namespace velmyr::explorer {

namespace {

// The picture pixel that shows the view's centre.
constexpr int kCentreColumn = 100;
constexpr int kCentreRow = 100;

}  // namespace

void centre_on_press(screen::PointerPress press) {
  if (press.x < 0 || press.x >= kPictureColumns || press.y < 0 || press.y >= kPictureRows) return;
  const int columns = press.x - kCentreColumn;
  const int rows = press.y - kCentreRow;
  int pans_left = std::abs(columns) + std::abs(rows);
  auto pan = [&pans_left](PanDirection direction) {
    move_centre(direction);
    pan_view(direction);
    if (--pans_left == 0) return;
    numeric::at_site(14);
    draw_status_panel();
  };
  // Columns before rows: each strip is computed at the centre of its moment, so the order decides
  // the rare boundary pixels of the picture, and this order is the one the pointer promises.
  for (int i = 0; i < std::abs(columns); ++i) pan(columns > 0 ? PanDirection::right : PanDirection::left);
  for (int i = 0; i < std::abs(rows); ++i) pan(rows > 0 ? PanDirection::down : PanDirection::up);
  // The display hears of the place once, as it shows the result once.
  if (columns != 0 || rows != 0) settle_place(PlaceChange::other);
}

}  // namespace velmyr::explorer
