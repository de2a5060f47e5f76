/*
 * Turns each listed call site into a complete overflow report and compares it with one written
 * around a literal address. location_of maps an enumerator of one of seven site enums to a
 * CodeLocation, and error_report puts that location into the text. Both steps are checked at once,
 * so a wrong number and a wrong way of printing it fail alike. No picture is rendered, and no real
 * overflow has to be provoked at a site to test its address.
 */
#include "explorer/call_sites.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric/error_reports.h"

namespace velmyr::explorer {
namespace {

using numeric::location_of;

// Every named call site and the address its reports name, written out: a site renumbered by
// accident, or a procedure's unit moved, changes a report, and one of these rows says which.
TEST(CallSites, EverySiteKeepsItsAddress) {
  struct Case {
    // Shown only when the row fails; the comparison does not use it.
    const char* name;
    numeric::CodeLocation location;
    // A literal, not worked out from the enumerator: a derived value would move along with it and
    // hide the change. It also fixes the printed form, four upper-case hex digits on each side of
    // the colon.
    const char* address;
  };
  // The part before the colon is shared by the sites of one enum and differs between enums; the
  // part after it counts the sites from 1, in hexadecimal. The 25 status panel rows thus go from
  // 1500:0001 through 1500:0009, 1500:000A and 1500:0010 to 1500:0019, which is 16 + 9 = 25. The
  // loop sees only what is listed, so a new site needs a row of its own.
  const Case cases[] = {
      {"main: graphics mode", location_of(MainProgramSite::enter_graphics_mode), "1000:0001"},
      {"main: start ramp", location_of(MainProgramSite::start_ramp), "1000:0002"},
      {"main: first picture", location_of(MainProgramSite::first_picture), "1000:0003"},
      {"main: poll", location_of(MainProgramSite::poll), "1000:0004"},
      {"main: pan up", location_of(MainProgramSite::pan_up), "1000:0005"},
      {"main: pan down", location_of(MainProgramSite::pan_down), "1000:0006"},
      {"main: pan left", location_of(MainProgramSite::pan_left), "1000:0007"},
      {"main: pan right", location_of(MainProgramSite::pan_right), "1000:0008"},
      {"main: zoom in", location_of(MainProgramSite::zoom_in), "1000:0009"},
      {"main: zoom out", location_of(MainProgramSite::zoom_out), "1000:000A"},
      {"main: limit up", location_of(MainProgramSite::limit_up), "1000:000B"},
      {"main: limit down", location_of(MainProgramSite::limit_down), "1000:000C"},
      {"main: escape", location_of(MainProgramSite::escape), "1000:000D"},
      {"main: status panel", location_of(MainProgramSite::status_panel), "1000:000E"},
      {"main: requested place", location_of(MainProgramSite::requested_place), "1000:000F"},
      {"main: history step", location_of(MainProgramSite::history_step), "1000:0010"},
      {"frame: pixel", location_of(RenderFrameSite::write_pixel), "1100:0001"},
      {"frame: poll", location_of(RenderFrameSite::poll), "1100:0002"},
      {"rectangle: pixels", location_of(RenderRectSite::pixels), "1200:0001"},
      {"pan: kept block's first corner", location_of(PanViewSite::kept_first_corner), "1300:0001"},
      {"pan: kept block's second corner", location_of(PanViewSite::kept_second_corner), "1300:0002"},
      {"pan: save", location_of(PanViewSite::save_kept), "1300:0003"},
      {"pan: kept block's new corner", location_of(PanViewSite::kept_new_corner), "1300:0004"},
      {"pan: restore", location_of(PanViewSite::restore_kept), "1300:0005"},
      {"pan: strip", location_of(PanViewSite::render_strip), "1300:0006"},
      {"ramp: loop bound", location_of(PaletteRampSite::loop_bound), "1400:0001"},
      {"ramp: level", location_of(PaletteRampSite::level), "1400:0002"},
      {"ramp: entry", location_of(PaletteRampSite::set_level), "1400:0003"},
      {"ramp: black end", location_of(PaletteRampSite::set_black_end), "1400:0004"},
      {"panel: colour", location_of(StatusPanelSite::text_colour), "1500:0001"},
      {"panel: title cursor", location_of(StatusPanelSite::title_cursor), "1500:0002"},
      {"panel: title", location_of(StatusPanelSite::title), "1500:0003"},
      {"panel: byline cursor", location_of(StatusPanelSite::byline_cursor), "1500:0004"},
      {"panel: byline", location_of(StatusPanelSite::byline), "1500:0005"},
      {"panel: zoom label cursor", location_of(StatusPanelSite::zoom_label_cursor), "1500:0006"},
      {"panel: zoom label", location_of(StatusPanelSite::zoom_label), "1500:0007"},
      {"panel: zoom cursor", location_of(StatusPanelSite::zoom_cursor), "1500:0008"},
      {"panel: zoom", location_of(StatusPanelSite::zoom), "1500:0009"},
      {"panel: percent", location_of(StatusPanelSite::zoom_percent), "1500:000A"},
      {"panel: X label cursor", location_of(StatusPanelSite::x_label_cursor), "1500:000B"},
      {"panel: X label", location_of(StatusPanelSite::x_label), "1500:000C"},
      {"panel: X cursor", location_of(StatusPanelSite::x_cursor), "1500:000D"},
      {"panel: X text", location_of(StatusPanelSite::x_text), "1500:000E"},
      {"panel: X", location_of(StatusPanelSite::x), "1500:000F"},
      {"panel: Y label cursor", location_of(StatusPanelSite::y_label_cursor), "1500:0010"},
      {"panel: Y label", location_of(StatusPanelSite::y_label), "1500:0011"},
      {"panel: Y cursor", location_of(StatusPanelSite::y_cursor), "1500:0012"},
      {"panel: Y text", location_of(StatusPanelSite::y_text), "1500:0013"},
      {"panel: Y", location_of(StatusPanelSite::y), "1500:0014"},
      {"panel: limit label cursor", location_of(StatusPanelSite::limit_label_cursor), "1500:0015"},
      {"panel: limit label", location_of(StatusPanelSite::limit_label), "1500:0016"},
      {"panel: limit cursor", location_of(StatusPanelSite::limit_cursor), "1500:0017"},
      {"panel: Max label", location_of(StatusPanelSite::limit_max_label), "1500:0018"},
      {"panel: limit", location_of(StatusPanelSite::limit), "1500:0019"},
      {"poster: bands", location_of(RenderPosterSite::bands), "1600:0001"},
      {"poster: faulting pixel", location_of(RenderPosterSite::faulting_pixel), "1600:0002"},
  };
  for (const Case& c : cases) {
    // The error number is the same for every row, as only the address varies. For zoom_in the
    // whole text ends in "at address 1000:0009" and a line end, and the three spaces after the
    // module name count too. EXPECT lets the loop go on after a mismatch, so one run names every
    // row that moved.
    EXPECT_EQ(numeric::error_report(numeric::kOverflow, c.location),
              std::string("\r\nOverflow in module VELMYR   at address ") + c.address + "\r\n")
        << c.name;
  }
}

}  // namespace
}  // namespace velmyr::explorer
