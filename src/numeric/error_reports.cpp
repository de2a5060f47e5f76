#include "numeric/error_reports.h"

#include <string>

#include "numeric/message_table.h"
#include "numeric/real_arithmetic.h"
#include "screen/console_output.h"
#include "screen/run_start_end.h"

namespace velmyr::numeric {

namespace {

void append_hex4(std::string& out, std::uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

bool is_start_up_error(std::uint16_t number) {
  return number >= kFirstStartUpError && number <= kLastStartUpError;
}

}  // namespace

void write_error_report(std::uint16_t number, CodeLocation location) {
  // The whole report goes out in one write, so the picture under it is redrawn once.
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
  screen::write_console(report);
}

[[noreturn]] void raise_error(std::uint16_t number) {
  // Step 1: the location, before anything unwinds.
  const CodeLocation location = current_location();
  // Step 2.
  screen::run_state().error_number = number;
  // Step 3: no temporary texts outlive a report here; the arithmetic settings go back to those of
  // the start, whatever the failing operation left in force.
  load_arithmetic_settings();
  // Step 4.
  write_error_report(number, location);
  // Step 5.
  if (is_start_up_error(number)) screen::run_end_sequence_without_prompt(0);
  screen::run_end_sequence();
}

[[noreturn]] void write_fatal_report(std::uint8_t n) {
  std::string report(report_message(kRunTimeErrorMessage));
  report += report_message(static_cast<std::uint16_t>(kFatalMessageBase + n));
  screen::write_console(report);
  screen::run_state().error_number = 0;
  screen::run_end_sequence_without_prompt(255);
}

}  // namespace velmyr::numeric
