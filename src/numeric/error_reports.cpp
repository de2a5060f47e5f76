#include "numeric/error_reports.h"

#include "numeric/message_table.h"

namespace velmyr::numeric {

namespace {

void append_hex4(std::string& out, std::uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

bool is_start_up_error(std::uint16_t number) {
  return number >= kFirstStartUpError && number <= kLastStartUpError;
}

std::string error_report(std::uint16_t number, CodeLocation location) {
  // The whole report is one text, so that it goes out in one write and the picture under it is
  // redrawn once.
  std::string report = "\r\n";
  report += report_message(number);
  if (number < kFirstStartUpError) {
    // The module carries no line-number table, so "line " ... " of " never stands here.
    if (number < kFirstModuleOnlyError) report += *message_text(kInMessage);
    report += *message_text(kModuleMessage);
    report += kModuleName;
    report += *message_text(kAtAddressMessage);
    append_hex4(report, location.segment);
    report += ':';
    append_hex4(report, location.offset);
  }
  report += "\r\n";
  return report;
}

[[noreturn]] void raise_error(std::uint16_t number) {
  // Find the location before anything unwinds: the procedure scopes put their callers' back.
  throw RunError{number, current_location()};
}

std::string fatal_report(std::uint8_t n) {
  std::string report(report_message(kRunTimeErrorMessage));
  report += report_message(static_cast<std::uint16_t>(kFatalMessageBase + n));
  return report;
}

[[noreturn]] void raise_fatal_error(std::uint8_t n) { throw FatalRunError{n}; }

}  // namespace velmyr::numeric
