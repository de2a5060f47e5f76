#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "explorer/shortest_decimal.h"
#include "explorer/view_state.h"

namespace velmyr::explorer {

// A place is a view written as one line that gives every value back bit for bit:
//   velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.90625e-05&limit=120
// The numbers are the shortest decimals that read back as the same binary64 values. "velmyr=1" is
// the form's version; a later form keeps that first field and changes the number.
inline constexpr std::string_view kPlaceVersionField = "velmyr=1";
inline constexpr std::size_t kPlaceTextMaxLength = 200;

// The zoom keys halve and double the start step and double and halve the zoom, exactly, so the keys
// reach the pairs (kInitialStep x 2^-n, 100 x 2^n) and no others. n runs from -kMostZoomOuts (the
// last doubling whose step is finite) to kMostZoomIns (the last doubling whose zoom is finite; the
// next "+" overflows).
inline constexpr int kMostZoomIns = 1017;
inline constexpr int kMostZoomOuts = 1029;

// The zoom that belongs with `step`: 100 x 2^n when step is kInitialStep x 2^-n for a whole n in
// -kMostZoomOuts..kMostZoomIns; nothing for any other step.
std::optional<double> zoom_of_step(double step);

// The place's text of a view.
std::string place_text(const ViewState& view);

// The view in a place's text, or why the text is refused (one line, no line end).
struct PlaceReading {
  std::optional<ViewState> view;
  std::string refusal;  // empty when view holds the place
};
PlaceReading read_place(std::string_view text);

// A sentence that says where the view is, for a person (a saved picture's description).
std::string place_description(const ViewState& view);

}  // namespace velmyr::explorer
