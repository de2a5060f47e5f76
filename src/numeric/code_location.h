#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "numeric/numeric_context.h"

namespace velmyr::numeric {

// The place in the program's code that an error report names, printed as SSSS:OOOO. On this platform
// the segment is the code unit (the procedure that was running) and the offset the call site inside
// it, so the same failure at the same place always reports the same address. 0000:0000 is the start
// of the run, before the main program has been entered.
struct CodeLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

// Code units: one number for each procedure of the program, given by hand here and never reused, so
// that reports stay comparable from build to build. Units are 100h apart in the order the procedures
// were written; a new procedure takes the next free number.
enum class CodeUnit : std::uint16_t {
  main_program = 0x1000,
  render_frame = 0x1100,
  render_rect = 0x1200,
  pan_view = 0x1300,
  palette_ramp = 0x1400,
  status_panel = 0x1500,
  render_poster = 0x1600,
};

// Marks a procedure as running for its lifetime and puts the caller's unit and call site back when it
// returns. Call site 0 is the procedure's entry, before its first marked call.
class ProcedureScope {
 public:
  explicit ProcedureScope(CodeUnit unit) : saved_(location_state()) {
    location_state() = {static_cast<std::uint16_t>(unit), 0};
  }
  ~ProcedureScope() { location_state() = saved_; }
  ProcedureScope(const ProcedureScope&) = delete;
  ProcedureScope& operator=(const ProcedureScope&) = delete;

 private:
  LocationState saved_;
};

// A named call site of one procedure: an enumeration of 16-bit site numbers whose procedure
// unit_of(site) names. Sites count up from 1 within a procedure; 0 is its entry.
template <class Site>
concept CallSite = std::is_enum_v<Site> && std::is_same_v<std::underlying_type_t<Site>, std::uint16_t> &&
                   requires(Site site) {
                     { unit_of(site) } -> std::same_as<CodeUnit>;
                   };

// Records the call site about to run inside the current procedure: a site names every service call
// and real-arithmetic step up to the next marked site.
template <CallSite Site>
void at_site(Site site) {
  location_state().call_site = static_cast<std::uint16_t>(site);
}

// The address a report names for a failure at `site`.
template <CallSite Site>
constexpr CodeLocation location_of(Site site) {
  return {static_cast<std::uint16_t>(unit_of(site)), static_cast<std::uint16_t>(site)};
}

inline CodeLocation current_location() { return {location_state().code_unit, location_state().call_site}; }

}  // namespace velmyr::numeric
