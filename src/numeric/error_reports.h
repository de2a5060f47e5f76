#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/code_location.h"

namespace velmyr::numeric {

// Error numbers of the run-time errors this system raises.
inline constexpr std::uint16_t kIllegalFunctionCall = 5;
inline constexpr std::uint16_t kOverflow = 6;
inline constexpr std::uint16_t kOutOfMemory = 7;
inline constexpr std::uint16_t kSubscriptOutOfRange = 9;
inline constexpr std::uint16_t kDivisionByZero = 11;
inline constexpr std::uint16_t kOutOfStringSpace = 14;
inline constexpr std::uint16_t kStringFormulaTooComplex = 16;
// Fatal run-time errors, reported with their location.
inline constexpr std::uint16_t kStringSpaceCorrupt = 0x9000;
inline constexpr std::uint16_t kOutOfStackSpace = 0x9007;
// From here on the report names the module and address without " in ".
inline constexpr std::uint16_t kFirstModuleOnlyError = 0x9400;
// Start-up errors: the message alone, no exit prompt.
inline constexpr std::uint16_t kFirstStartUpError = 0x9800;
inline constexpr std::uint16_t kLastStartUpError = 0x98FF;
inline constexpr std::uint16_t kRequiresDos210 = 0x9800;
inline constexpr std::uint16_t kStartUpOutOfMemory = 0x9802;

// The start-up layer's fatal errors, for write_fatal_report.
inline constexpr std::uint8_t kStackOverflowFatal = 0;        // R6000
inline constexpr std::uint8_t kFloatingPointNotLoaded = 2;    // R6002
inline constexpr std::uint8_t kIntegerDivideByZeroFatal = 3;  // R6003

// The program's one module, named in every located report: a fixed field of 8 characters.
inline constexpr std::string_view kModuleName = "VELMYR  ";
static_assert(kModuleName.size() == 8);

bool is_start_up_error(std::uint16_t number);

// A failure on its way up to the program's entry, which writes its report and ends the run: the
// error number and the place it was raised. Thrown by raise_error only, on the explorer's thread.
struct RunError {
  std::uint16_t number = 0;
  CodeLocation location;
};

// The start-up layer's fatal error n on its way up to the program's entry (exit code 255).
struct FatalRunError {
  std::uint8_t n = 0;
};

// Ends the run with the report for `number`: the one way every failure of the system leaves. Takes
// the location of the failing call and unwinds to the program's entry, which writes the report, runs
// the exit prompt (unless a start-up error or a redirected console) and the end sequence; exit code 0.
[[noreturn]] void raise_error(std::uint16_t number);

// The report: CR LF, the message, the location part for numbers below 9800h, and CR LF.
std::string error_report(std::uint16_t number, CodeLocation location);

// Ends the run with the start-up layer's report for its fatal error n ("run-time error R6000" and so
// on), exit code 255 and no exit prompt; unwinds like raise_error.
[[noreturn]] void raise_fatal_error(std::uint8_t n);
// The fatal report's text.
std::string fatal_report(std::uint8_t n);

}  // namespace velmyr::numeric
