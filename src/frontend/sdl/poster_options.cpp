/*
 * Reads the poster's three options one word at a time into a PosterOptions, and afterwards checks
 * that they go together. take_poster_option recognises the word, fetches its value and stores it
 * only when it is good; otherwise the reason goes into `refusal`. The place is read at once, from
 * a file or from its text, so a bad place is refused during parsing.
 */
#include "frontend/sdl/poster_options.h"

#include <sys/stat.h>

#include "explorer/held_place.h"
#include "explorer/place_text.h"
#include "explorer/poster_render.h"
#include "frontend/sdl/command_line.h"
#include "frontend/sdl/place_file.h"

namespace velmyr::frontend {

namespace {

// The option's value, from "--name=value" or from the next word; nothing when it has none.
std::optional<std::string> value_of(const std::vector<std::string>& arguments, std::size_t& i,
                                    const std::string& name) {
  const std::string& word = arguments[i];
  // "--scale=4" gives "4" and leaves i where it is; "--scale" followed by "4" gives the same and
  // moves i onto the "4", so the caller's loop does not meet the value as an option.
  if (word.size() > name.size() && word.compare(0, name.size(), name) == 0 && word[name.size()] == '=')
    return word.substr(name.size() + 1);
  if (word != name) return std::nullopt;
  // An option in last place has an empty value, not a missing one, so the caller can name what it
  // needs.
  if (i + 1 == arguments.size()) return std::string();
  return arguments[++i];
}

// The character after the name has to be "=", so "--scaled=4" is not taken for --scale. It accepts
// the same words as value_of, which is why the callers dereference that result without a test.
bool is_option(const std::string& word, const std::string& name) {
  return word == name || (word.size() > name.size() && word.compare(0, name.size(), name) == 0 &&
                          word[name.size()] == '=');
}

PosterOption refused(PosterOptions& options, std::string why) {
  options.refusal = std::move(why);
  return PosterOption::refused;
}

// A scale in plain decimal digits; 0 for anything else, which no scale is.
int scale_of(const std::string& text) {
  // Three digits at most keep the value at 999 or below, so the sum cannot overflow. Leading zeros
  // are allowed: "064" is 64.
  if (text.empty() || text.size() > 3) return 0;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A place's text holds "=" (velmyr=1&...); a word without one, or naming a file that is there, is a
// saved picture's file.
bool names_a_file(const std::string& word) {
  // The stat call matters for file names that contain "=", such as "a=b.png": they count as files
  // if something of that name exists.
  struct stat status {};
  return word.find('=') == std::string::npos || ::stat(word.c_str(), &status) == 0;
}

}  // namespace

PosterOption take_poster_option(const std::vector<std::string>& arguments, std::size_t& i, PosterOptions& options) {
  const std::string& word = arguments[i];
  if (is_option(word, "--render")) {
    if (options.render) return refused(options, "--render can be given once");
    const std::string place = *value_of(arguments, i, "--render");
    if (place.empty())
      return refused(options, "--render needs a place's text or a saved picture, such as " +
                                  explorer::place_text(explorer::ViewState{}));
    const bool file = names_a_file(place);
    const explorer::PlaceReading reading = file ? read_place_file(place) : explorer::read_held_place(place);
    // A refusal names the file when one was read, and the option itself when the value was a
    // place's text.
    if (!reading.view) return refused(options, (file ? shown(place) : std::string("--render")) + ": " + reading.refusal);
    options.render = true;
    options.place = reading.view;
    // Told apart from `taken`, so the caller can see that this option also supplied a place.
    return PosterOption::place;
  }
  if (is_option(word, "--scale")) {
    if (options.scale) return refused(options, "--scale can be given once");
    const std::string text = *value_of(arguments, i, "--scale");
    const int scale = scale_of(text);
    // Text that is no number arrives here as 0 and gets the same message, which quotes what was
    // typed.
    if (!explorer::is_poster_scale(scale))
      return refused(options, "--scale must be a power of two from 1 to " +
                                  std::to_string(explorer::kMaxPosterScale) + ", not '" + shown(text) + "'");
    options.scale = scale;
    return PosterOption::taken;
  }
  if (is_option(word, "--output")) {
    if (options.output) return refused(options, "--output can be given once");
    const std::string output = *value_of(arguments, i, "--output");
    if (output.empty()) return refused(options, "--output needs the poster's file name, such as poster.png");
    options.output = output;
    return PosterOption::taken;
  }
  return PosterOption::none;
}

// Meant for after the last word, once some poster option was given: with none at all it would
// still return the first message. A missing --scale is not refused here.
std::string poster_refusal(const PosterOptions& options) {
  if (!options.render) return "--scale and --output go with --render PLACE, the poster's place";
  if (!options.output) return "--render needs --output FILE.png, the poster's file";
  return {};
}

}  // namespace velmyr::frontend
