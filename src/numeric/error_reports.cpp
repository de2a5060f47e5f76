#include "numeric/error_reports.h"

#include <string>

#include "platform/backend.h"
#include "screen/run_start_end.h"

namespace velmyr::numeric {

namespace {

const char* message_for(std::uint16_t number) {
  switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    default: return "Unprintable error";
  }
}

}  // namespace

[[noreturn]] void raise_error(std::uint16_t number) {
  screen::run_state().error_number = number;
  platform::backend().write_output(std::string("\r\n") + message_for(number) + "\r\n");
  screen::run_end_sequence();
}

}  // namespace velmyr::numeric
