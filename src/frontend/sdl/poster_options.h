#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "explorer/view_state.h"

namespace velmyr::frontend {

// The poster's options as the command line gives them: --render PLACE, --scale N, --output FILE
// (each also as --name=value).
struct PosterOptions {
  bool render = false;
  std::optional<explorer::ViewState> place;
  std::optional<int> scale;
  std::optional<std::string> output;
  std::string refusal;  // when an option was refused
  bool asked() const { return render || scale || output; }
};

enum class PosterOption {
  none,     // not a poster's option
  taken,    // --scale or --output
  place,    // --render and its place
  refused,  // a poster's option with a bad or missing value: PosterOptions::refusal says why
};

// Takes the poster's option at arguments[i] and its value (i then stands on the value).
PosterOption take_poster_option(const std::vector<std::string>& arguments, std::size_t& i, PosterOptions& options);

// Why the options together make no poster (--output missing, --scale without --render), or "".
std::string poster_refusal(const PosterOptions& options);

}  // namespace velmyr::frontend
