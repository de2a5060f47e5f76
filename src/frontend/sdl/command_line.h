#pragma once

#include <optional>
#include <string>
#include <vector>

#include "explorer/view_state.h"
#include "frontend/sdl/journey_options.h"
#include "frontend/sdl/poster_command.h"

namespace velmyr::frontend {

// What the command line asks for: a run (at a place, or at the usual start), or only a text to
// print and an exit status (help, version, or one line saying what is wrong).
struct CommandLine {
  bool run = true;
  std::optional<explorer::ViewState> start_place;
  std::string output;      // for standard output (help, version)
  std::string diagnostic;  // one line for standard error, without its line end
  int exit_status = 0;     // when run is false
  JourneyRequest journey;
  std::optional<PosterRequest> poster;  // instead of a run: a poster to make
};

// Exit status of a command line that cannot be carried out.
inline constexpr int kUsageExitStatus = 2;

// velmyr [--place TEXT | PLACE.png] [--record FILE], velmyr --replay FILE [--delay MS] [--gif OUT.gif],
// velmyr --render PLACE [--scale N] --output FILE.png,
// velmyr --help, velmyr --version.
CommandLine read_command_line(const std::vector<std::string>& arguments);

// A command-line word as it may stand in a one-line message: control characters as "?".
std::string shown(const std::string& word);

}  // namespace velmyr::frontend
