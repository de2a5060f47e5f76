/*
 * Reads the arguments from left to right into one CommandLine: what to run and where to start, or
 * a text and exit status to end with. Until a -- word, poster options are tried first, then the
 * others; a word that no option claims is a picture's file name. The first refusal ends the
 * reading, and the checks across a whole poster or journey request wait until the last word is
 * read.
 */
#include "frontend/sdl/command_line.h"

#include "explorer/held_place.h"
#include "explorer/place_text.h"
#include "frontend/sdl/place_file.h"
#include "frontend/sdl/poster_options.h"

namespace velmyr::frontend {

namespace {

// The text repeats defaults and ranges as literals, such as 250 milliseconds and 1 to 256, so a
// change to the code that sets them needs a change here too.
constexpr const char* kHelp =
    "Usage: velmyr [PLACE.png | --place TEXT]\n"
    "       velmyr [PLACE.png | --place TEXT | --replay FILE [--delay MS]] --record FILE\n"
    "       velmyr --replay FILE [--delay MS] [--gif OUT.gif]\n"
    "       velmyr --render PLACE [--scale N] --output FILE.png\n"
    "Explores the Mandelbrot set in a window, exactly: the same keys always give the same picture.\n"
    "\n"
    "  PLACE.png     start at the place a picture saved by Print Screen (or by the web page) holds\n"
    "  --place TEXT  start at the place TEXT: the place itself, as a saved picture holds it, or the web\n"
    "                page's address (Copy link), whole or from its #; blanks around it do not matter:\n"
    "                velmyr --place "
    "'velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=120'\n"
    "  --record FILE record the run's journey in FILE, a command a line\n"
    "  --replay FILE play the journey in FILE in the window, then explore on from where it ends\n"
    "  --delay MS    wait MS milliseconds between a journey's commands (default 250)\n"
    "  --gif OUT.gif write the journey's screens to the animated GIF OUT.gif, without a window\n"
    "  --render PLACE --scale N --output FILE.png\n"
    "                make a poster of PLACE (a place's text or a saved picture) with N times the\n"
    "                detail, N a power of two from 1 to 256: 200 N x 200 N pixels, no window\n"
    "  -h, --help    show this help and end\n"
    "  -V, --version show the version and end\n"
    "\n"
    "Keys: 8 5 4 6 pan, + - zoom in and out, . , iteration limit up and down, Escape ends the run;\n"
    "Print Screen saves the screen, with its place, as velmyr-NNNN.png. Dropping a saved picture on\n"
    "the window goes to its place. Ctrl+C copies the view's place to the clipboard, and Ctrl+V goes to\n"
    "the place on the clipboard.\n"
    "Settings: VELMYR_SCALE, VELMYR_THREADS and NO87 (man velmyr).\n";

constexpr const char* kVersion = "velmyr 1.0 (places of the form velmyr=1)\n";

// The values are given by position, so they must follow the order of CommandLine's fields; the
// same holds for printed.
CommandLine refusal(std::string line) {
  return {false, std::nullopt, {}, "velmyr: " + std::move(line), kUsageExitStatus, {}, std::nullopt};
}

CommandLine printed(std::string text) { return {false, std::nullopt, std::move(text), {}, 0, {}, std::nullopt}; }

}  // namespace

std::string shown(const std::string& word) {
  std::string out;
  // The cast matters where char is signed: a byte of 0x80 or more would count as below a space,
  // and a UTF-8 file name would turn into question marks. A newline does become one, which keeps
  // the message on one line.
  for (const char c : word) out += (static_cast<unsigned char>(c) < ' ' || c == 0x7F) ? '?' : c;
  return out;
}

CommandLine read_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool place_given = false;
  bool options_ended = false;
  PosterOptions poster;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    std::optional<std::string> place_text;
    std::optional<std::string> place_file;
    if (!options_ended) {
      const PosterOption taken = take_poster_option(arguments, i, poster);
      if (taken == PosterOption::taken) continue;
      if (taken == PosterOption::refused) return refusal(poster.refusal);
      if (taken == PosterOption::place) {
        if (place_given) return refusal("only one place can be given");
        // A poster's place shares this flag with --place and a file name, so a second place is
        // refused whichever way it is given.
        place_given = true;
        continue;
      }
    }
    if (!options_ended && word == "--") {
      // Every later word is a file name, so "-- --place" reads a file named --place.
      options_ended = true;
      continue;
    } else if (!options_ended && (word == "--help" || word == "-h")) {
      // Help ends the reading at once: words after it aren't looked at, but an error before it has
      // already been refused.
      return printed(kHelp);
    } else if (!options_ended && (word == "--version" || word == "-V")) {
      return printed(kVersion);
    } else if (!options_ended && word == "--place") {
      if (i + 1 == arguments.size())
        return refusal("--place needs a place's text, such as " +
                       explorer::place_text(explorer::ViewState{}));
      // The next word is taken as it stands, even if it begins with a dash, and the index moves on
      // so that it isn't read again.
      place_text = arguments[++i];
    } else if (!options_ended && word.starts_with("--place=")) {
      place_text = word.substr(8);
    } else if (std::string why; !options_ended && take_journey_option(arguments, i, line.journey, why)) {
      // A true result means only that the word was a journey option; a text in why means that it
      // was refused.
      if (!why.empty()) return refusal(why);
      continue;
    } else if (!options_ended && word.starts_with("-") && word != "-") {
      return refusal("unknown option " + shown(word) + " (velmyr --help lists the options)");
    } else {
      // A lone dash also comes here and is taken as a file name.
      place_file = word;
    }
    // Checked before the place is read, so a second file isn't read just to be refused.
    if (place_given) return refusal("only one place can be given");
    place_given = true;
    const explorer::PlaceReading reading =
        place_text ? explorer::read_held_place(*place_text) : read_place_file(*place_file);
    if (!reading.view)
      return refusal((place_text ? std::string("--place") : shown(*place_file)) + ": " + reading.refusal);
    line.start_place = reading.view;
  }
  if (poster.asked()) {
    const JourneyRequest& j = line.journey;
    if (j.replay || !j.record_path.empty() || !j.gif_path.empty() || j.delay_ms)
      return refusal("a poster takes no journey: --render goes without --record, --replay, --delay and --gif");
    if (std::string why = poster_refusal(poster); !why.empty()) return refusal(std::move(why));
    line.run = false;
    // poster_refusal must have ruled out a poster without a place or an output before these are
    // dereferenced; a scale not given counts as 1.
    line.poster = PosterRequest{*poster.place, poster.scale.value_or(1), *poster.output};
    return line;
  }
  if (const std::string why = journey_request_refusal(line.journey, place_given); !why.empty()) return refusal(why);
  return line;
}

}  // namespace velmyr::frontend
