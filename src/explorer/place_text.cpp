/*
 * Writes a view as one line of text and reads such a line back, refusing with a one-line reason
 * whatever does not describe a place the zoom keys can reach. Reading goes from form to meaning:
 * length, split at "&", version, field names in order, numbers, limit, and last whether step and
 * zoom belong together. Later checks lean on earlier ones, so the order matters: the digit parsing
 * trusts the grammar check, and the zoom check needs a positive, finite step. The functions share
 * no state; a refusal travels up as a string that is empty on success.
 */
#include "explorer/place_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace velmyr::explorer {

namespace {

constexpr std::string_view kFieldsInOrder =
    "the place's fields should be velmyr=1&re=...&im=...&zoom=...&step=...&limit=..., in this order";
constexpr std::string_view kVersionName = "velmyr=";
// The order is part of the form: read_place matches these by position, sends the first four to its
// number targets in the same order, and treats the fifth as a whole number. place_text must write
// them in this order too.
constexpr std::array<std::string_view, 5> kFieldNames = {"re", "im", "zoom", "step", "limit"};
constexpr double kStartZoom = 100.0;

// A field's text as it may stand in a message: printable ASCII only, so the refusal stays one line.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c >= ' ' && c <= '~') ? c : '?';
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Empty text is refused here, which lets callers look at the first character after this check.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!is_digit(c)) return false;
  return true;
}

// A decimal number as shortest_decimal writes it: -?digits(.digits)?(e[+-]?digits)?, where the
// integer part has no leading zero.
bool is_decimal_number(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    return i - from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t integer_from = i;
  const std::size_t integer_digits = digits();
  // A lone 0 may lead, so 0.5 and -0 pass, while 00.5, .5 and a bare minus sign do not.
  if (integer_digits == 0 || (integer_digits > 1 && s[integer_from] == '0')) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < s.size() && s[i] == 'e') {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Anything left over, such as a space or a second point, makes the text no number.
  return i == s.size();
}

bool names_infinity_or_nan(std::string_view s) {
  std::string lower;
  for (const char c : s.substr(s.starts_with('-') || s.starts_with('+') ? 1 : 0))
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

// The value counts only when refusal is empty.
struct NumberReading {
  double value = 0.0;
  std::string refusal;
};

// A decimal's significant digits without leading or trailing zeros, and the power of ten of the
// first of them; {"", 0} for zero. The exponent saturates far beyond any binary64's.
struct DecimalDigits {
  std::string digits;
  long exponent = 0;
  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// Expects text that passed is_decimal_number or came from printf's %e, so an "e" has at least one
// digit after it. The sign is ignored. 0.00125 gives digits 125 and exponent -3, the same as
// 1.25e-3, so two spellings of one magnitude compare equal.
DecimalDigits decimal_digits(std::string_view s) {
  const std::size_t e_at = std::min(s.find('e'), s.size());
  long written_exponent = 0;
  if (e_at < s.size()) {
    std::size_t i = e_at + 1;
    const bool negative = s[i] == '-';
    if (s[i] == '-' || s[i] == '+') ++i;
    // Capping at every digit keeps the product small, so a very long exponent cannot overflow the
    // long.
    for (; i < s.size(); ++i) written_exponent = std::min(written_exponent * 10 + (s[i] - '0'), 100000L);
    if (negative) written_exponent = -written_exponent;
  }
  DecimalDigits out;
  long point = 0;  // digits before the decimal point
  bool after_point = false;
  for (const char c : s.substr(0, e_at)) {
    if (c == '.') {
      after_point = true;
    } else if (out.digits.empty() && c == '0') {
      // Zeros between the point and the first significant digit lower the exponent; zeros before
      // the point change nothing. In 0.00125 point ends at -2, and -2 - 1 gives -3.
      if (after_point) --point;
    } else if (is_digit(c)) {
      if (!after_point) ++point;
      out.digits += c;
    }
  }
  while (!out.digits.empty() && out.digits.back() == '0') out.digits.pop_back();
  if (out.digits.empty()) return {};
  out.exponent = point - 1 + written_exponent;
  return out;
}

// Below the smallest normal binary64 its precision falls to nothing: a decimal there can read as 0,
// or as a value that, written with as many digits as the decimal has, is another decimal.
bool lost_below_normal(std::string_view text, double value) {
  if (std::fabs(value) >= std::numeric_limits<double>::min()) return false;
  const DecimalDigits written = decimal_digits(text);
  // A written zero, 0.000 or -0 for instance, loses nothing; only a nonzero decimal that reads as
  // 0 is lost.
  if (written.digits.empty()) return false;
  if (value == 0.0) return true;
  std::array<char, 400> buffer{};
  // The cap of 300 digits leaves room in the 400-byte buffer for sign, point, exponent and
  // terminator.
  const int digits = static_cast<int>(std::min<std::size_t>(written.digits.size(), 300));
  std::snprintf(buffer.data(), buffer.size(), "%.*e", digits - 1, value);
  // 4e-324 reads as the smallest subnormal, which prints with one digit as 5e-324, so it is
  // refused; 5e-324 itself passes.
  return decimal_digits(buffer.data()) != written;
}

// strtod of the C locale rounds correctly; the grammar above admits nothing that depends on a locale.
NumberReading read_number(std::string_view name, std::string_view text) {
  const std::string field = std::string(name) + "=" + shown(text);
  // Asked before the grammar, which would refuse these words as well, so that the message names
  // the real reason.
  if (names_infinity_or_nan(text)) return {0.0, field + " is not a finite number"};
  if (!is_decimal_number(text)) return {0.0, field + " is not a decimal number"};
  // strtod needs a terminating null, and the view usually ends in the middle of the place's text.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  // A well-formed decimal can still overflow: 1e999 becomes infinity.
  if (!std::isfinite(value)) return {0.0, field + " is not a finite number"};
  if (lost_below_normal(text, value))
    return {0.0, field + " is too close to 0 for a binary64 number, which would hold it as " +
                     shortest_decimal(value)};
  return {value, {}};
}

// Returns at least one field, even for empty text, so read_place may use fields[0] unasked. The
// fields point into the caller's text, which must outlive them.
std::vector<std::string_view> split_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = text.find('&');
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

PlaceReading refused(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

std::optional<double> zoom_of_step(double step) {
  if (!std::isfinite(step) || !(step > 0.0)) return std::nullopt;
  // ilogb gives a subnormal's true exponent, so n is the number of halvings for every positive step.
  const int n = std::ilogb(kInitialStep) - std::ilogb(step);
  // For n = 9 the zoom is 100 x 512 = 51200; a step doubled once has n = -1 and zoom 50.
  if (n > kMostZoomIns || n < -kMostZoomOuts) return std::nullopt;
  // Within that range both scalings are exact: the start step has 24 significant bits and the start
  // zoom 5, so neither loses a bit even where it is subnormal.
  if (std::ldexp(kInitialStep, -n) != step) return std::nullopt;
  return std::ldexp(kStartZoom, n);
}

// Nothing is checked here: a view whose step and zoom do not pair, or whose limit is outside 1 to
// 254, yields text that read_place refuses.
std::string place_text(const ViewState& view) {
  return std::string(kPlaceVersionField) + "&re=" + shortest_decimal(view.centre_re) +
         "&im=" + shortest_decimal(view.centre_im) + "&zoom=" + shortest_decimal(view.zoom) +
         "&step=" + shortest_decimal(view.step) + "&limit=" + std::to_string(view.limit);
}

PlaceReading read_place(std::string_view text) {
  if (text.size() > kPlaceTextMaxLength)
    return refused("the place is longer than " + std::to_string(kPlaceTextMaxLength) + " characters");
  const std::vector<std::string_view> fields = split_fields(text);
  if (!fields[0].starts_with(kVersionName))
    return refused("it is not a Velmyr place, which begins with " + std::string(kPlaceVersionField) + "&");
  const std::string_view version = fields[0].substr(kVersionName.size());
  if (!all_digits(version))
    return refused("it is not a Velmyr place, which begins with " + std::string(kPlaceVersionField) + "&");
  // The whole field is compared, so velmyr=01 counts as another version. The version is known to
  // be digits by now and can stand in the message unfiltered.
  if (fields[0] != kPlaceVersionField)
    return refused("it is a place of another version (velmyr=" + std::string(version) +
                   "); this explorer reads " + std::string(kPlaceVersionField));
  if (fields.size() != kFieldNames.size() + 1) return refused(std::string(kFieldsInOrder));
  std::array<std::string_view, kFieldNames.size()> values{};
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    const std::string_view field = fields[i + 1];
    const std::string_view name = kFieldNames[i];
    // The size test comes before the index, which would otherwise run past a field that is just
    // "re". Testing for "=" also turns away longer names such as "real=1".
    if (!field.starts_with(name) || field.size() == name.size() || field[name.size()] != '=')
      return refused(std::string(kFieldsInOrder));
    values[i] = field.substr(name.size() + 1);
  }

  ViewState view;
  std::array<double*, 4> targets = {&view.centre_re, &view.centre_im, &view.zoom, &view.step};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    NumberReading number = read_number(kFieldNames[i], values[i]);
    if (!number.refusal.empty()) return refused(std::move(number.refusal));
    *targets[i] = number.value;
  }
  const std::string step_field = "step=" + shown(values[3]);
  if (!(view.step > 0.0)) return refused(step_field + " is not greater than 0");
  const std::string_view limit = values[4];
  // The tests run left to right: not empty before limit[0], at most three digits before stoi,
  // which therefore cannot throw. 0, 007 and 255 are refused.
  const bool limit_in_range =
      all_digits(limit) && limit.size() <= 3 && limit[0] != '0' && std::stoi(std::string(limit)) <= 254;
  if (!limit_in_range) return refused("limit=" + shown(limit) + " is not a whole number from 1 to 254");
  view.limit = static_cast<std::int16_t>(std::stoi(std::string(limit)));

  const std::optional<double> zoom = zoom_of_step(view.step);
  if (!zoom)
    return refused(step_field + " is not the start step " + shortest_decimal(kInitialStep) +
                   " halved at most " + std::to_string(kMostZoomIns) + " times or doubled at most " +
                   std::to_string(kMostZoomOuts) + " times");
  // Compared as numbers, not as text, so zoom=5.12e4 is as good as zoom=51200.
  if (*zoom != view.zoom)
    return refused("zoom=" + shown(values[2]) + " does not belong with " + step_field + ", whose zoom is " +
                   shortest_decimal(*zoom));
  return {view, {}};
}

std::string place_description(const ViewState& view) {
  // The sign is written apart from the magnitude, giving "- 0.5i" rather than "+ -0.5i"; signbit
  // also catches -0.0.
  const bool im_negative = std::signbit(view.centre_im);
  return "The Mandelbrot set as the explorer Velmyr drew it: centre " + shortest_decimal(view.centre_re) +
         (im_negative ? " - " : " + ") + shortest_decimal(std::fabs(view.centre_im)) + "i, zoom " +
         shortest_decimal(view.zoom) + " %, iteration limit " + std::to_string(view.limit) +
         ". Open the picture with Velmyr to return to this place.";
}

}  // namespace velmyr::explorer
