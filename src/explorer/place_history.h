#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "explorer/view_state.h"
#include "screen/front_end.h"
#include "screen/key_event.h"

namespace velmyr::explorer {

// The places the run has been to, oldest first, as a browser keeps its pages: `current` is the entry
// the view shows. A run of pans is one entry, replaced by each further pan; every other command that
// changes the place adds its own. Only places are kept, never pixels: going to an entry draws its
// full picture again.
struct PlaceHistory {
  std::deque<ViewState> entries;
  std::size_t current = 0;
  // The current entry was made by pans, and the next pan replaces it.
  bool pan_run_open = false;
};

// The most entries kept; a new one beyond them drops the oldest.
inline constexpr std::size_t kHistoryEntries = 1000;

// How a command reached its place: by a pan (which joins the pans before it) or any other way.
enum class PlaceChange : std::uint8_t { pan, other };

// Starts the history afresh at the run's first place.
void start_history(PlaceHistory& history, const ViewState& first);

// Notes the place a command led to: a new entry after the current one (dropping the entries ahead),
// the current entry replaced (a pan after pans), or nothing when the place is the current entry's.
// Returns what it did, for the display (PlaceEntry::first never).
std::optional<screen::PlaceEntry> note_place(PlaceHistory& history, const ViewState& view, PlaceChange change);

// Moves one entry back or forward and returns the place there; nothing at either end.
std::optional<ViewState> step_through(PlaceHistory& history, screen::HistoryStep step);

// The front end moved through a history of its own (the page's browser) to `view`: the neighbour
// entry that holds it becomes current, or, when neither does, the history starts afresh there.
void arrive_at(PlaceHistory& history, const ViewState& view);

// Two views with the very same bits.
bool same_place(const ViewState& a, const ViewState& b);

}  // namespace velmyr::explorer
