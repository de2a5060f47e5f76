#include "explorer/pointer_command.h"

#include <cstdlib>

#include "explorer/call_sites.h"
#include "explorer/explorer_state.h"
#include "explorer/view_commands.h"
#include "explorer/place_commands.h"
#include "explorer/render_pool.h"
#include "explorer/renderers.h"
#include "explorer/status_panel.h"
#include "explorer/view_state.h"
#include "numeric/code_location.h"
#include "screen/display_refresh.h"

namespace velmyr::explorer {

namespace {

// The picture pixel that shows the view's centre.
constexpr int kCentreColumn = 100;
constexpr int kCentreRow = 100;

bool on_picture(screen::PointerPress p) {
  return p.x >= 0 && p.x < kPictureColumns && p.y >= 0 && p.y < kPictureRows;
}

// The pans of a move by (columns, rows) pixels of the view's centre, columns first: each strip is
// computed at the centre of its moment, so the order decides the rare boundary pixels of the
// picture, and this order is the one the pointer promises.
struct Pans {
  int columns = 0;
  int rows = 0;
  int count() const { return std::abs(columns) + std::abs(rows); }
  PanDirection direction(int i) const {
    if (i < std::abs(columns)) return columns > 0 ? PanDirection::right : PanDirection::left;
    return rows > 0 ? PanDirection::down : PanDirection::up;
  }
};

Pans towards(screen::PointerPress p) { return {p.x - kCentreColumn, p.y - kCentreRow}; }
Pans away_from(screen::PointerPress p) { return {kCentreColumn - p.x, kCentreRow - p.y}; }
// The picture follows the pointer: the view moves the other way.
Pans dragged(screen::PointerPress p) { return {-p.x, -p.y}; }

// The status panel as a pass of the command loop ends with it.
void end_pass_panel(Explorer& explorer) {
  numeric::at_site(MainProgramSite::status_panel);
  draw_status_panel(explorer.machine, explorer.view);
}

// The pans of a press or a zoom: the centre's moves and the strips, no place noted; a panel after
// each unless `last_panel_follows` is false, when the last one is left to the pass.
void pan_quietly(Explorer& explorer, const Pans& pans, bool last_panel_follows) {
  const int n = pans.count();
  for (int i = 0; i < n; ++i) {
    move_centre(explorer.view, pans.direction(i));
    pan_view(explorer, pans.direction(i));
    if (i + 1 < n || last_panel_follows) end_pass_panel(explorer);
  }
}

void centre_on(Explorer& explorer, screen::PointerPress p) {
  if (!on_picture(p)) return;
  const Pans pans = towards(p);
  if (pans.count() == 0) return;
  pan_quietly(explorer, pans, false);
  // The display hears of the place once, as it shows the result once.
  settle_place(explorer, PlaceChange::other);
}

void zoom_in_at(Explorer& explorer, screen::PointerPress p) {
  const Pans pans = on_picture(p) ? towards(p) : Pans{};
  if (pans.count() == 0) {
    zoom_command(explorer, Zoom::in);
    return;
  }
  change_zoom(explorer.view, Zoom::in);
  render_frame(explorer);
  end_pass_panel(explorer);
  pan_quietly(explorer, pans, false);
  settle_place(explorer, PlaceChange::other);
}

void zoom_out_at(Explorer& explorer, screen::PointerPress p) {
  if (on_picture(p)) pan_quietly(explorer, away_from(p), true);
  zoom_command(explorer, Zoom::out);
}

void drag_by(Explorer& explorer, screen::PointerPress move) {
  const Pans pans = dragged(move);
  const int n = pans.count();
  for (int i = 0; i < n; ++i) {
    pan_command(explorer, pans.direction(i));
    if (i + 1 == n) break;
    end_pass_panel(explorer);
    // Shown as the pans come, at the display's own pace.
    screen::keep_display_current(explorer.machine);
  }
}

char key_of(PanDirection direction) {
  switch (direction) {
    case PanDirection::up:
      return '8';
    case PanDirection::down:
      return '5';
    case PanDirection::left:
      return '4';
    case PanDirection::right:
      break;
  }
  return '6';
}

std::string keys_of(const Pans& pans) {
  std::string keys;
  for (int i = 0; i < pans.count(); ++i) keys += key_of(pans.direction(i));
  return keys;
}

}  // namespace

void pointer_command(Explorer& explorer, screen::PointerPress command) {
  switch (command.action) {
    case screen::PointerAction::press:
      centre_on(explorer, command);
      return;
    case screen::PointerAction::zoom_in:
      zoom_in_at(explorer, command);
      return;
    case screen::PointerAction::zoom_out:
      zoom_out_at(explorer, command);
      return;
    case screen::PointerAction::drag:
      drag_by(explorer, command);
      return;
  }
}

std::string keys_of_pointer_command(screen::PointerPress command) {
  const bool on = on_picture(command);
  switch (command.action) {
    case screen::PointerAction::press:
      return on ? keys_of(towards(command)) : "";
    case screen::PointerAction::zoom_in:
      return "+" + (on ? keys_of(towards(command)) : "");
    case screen::PointerAction::zoom_out:
      return (on ? keys_of(away_from(command)) : "") + "-";
    case screen::PointerAction::drag:
      return keys_of(dragged(command));
  }
  return "";
}

}  // namespace velmyr::explorer
