/*
 * Keeps the visited places as a list with a cursor. note_place adds at the cursor or overwrites
 * there, step_through moves the cursor by one, and arrive_at follows a move the front end has
 * already made. Moving the cursor closes an open pan run, so the next pan that changes the place
 * adds an entry.
 */
#include "explorer/place_history.h"

#include <cstring>

namespace velmyr::explorer {

namespace {

// Compares representations, not values: 0.0 and -0.0 differ, while two NaNs with the same bits
// match.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool same_place(const ViewState& a, const ViewState& b) {
  return same_bits(a.centre_re, b.centre_re) && same_bits(a.centre_im, b.centre_im) &&
         same_bits(a.step, b.step) && same_bits(a.zoom, b.zoom) && a.limit == b.limit;
}

void start_history(PlaceHistory& history, const ViewState& first) {
  history.entries.assign(1, first);
  history.current = 0;
  history.pan_run_open = false;
}

std::optional<screen::PlaceEntry> note_place(PlaceHistory& history, const ViewState& view, PlaceChange change) {
  if (history.entries.empty()) start_history(history, ViewState{});
  ViewState& here = history.entries[history.current];
  if (same_place(here, view)) return std::nullopt;
  if (change == PlaceChange::pan && history.pan_run_open) {
    here = view;
    return screen::PlaceEntry::replaced;
  }
  // With entries A, B, C and the cursor on A, noting D leaves A, D.
  history.entries.resize(history.current + 1);
  history.entries.push_back(view);
  if (history.entries.size() > kHistoryEntries) history.entries.pop_front();
  // Taken after the pop, since dropping the oldest entry shifts the remaining indexes down by one.
  history.current = history.entries.size() - 1;
  history.pan_run_open = change == PlaceChange::pan;
  return screen::PlaceEntry::added;
}

std::optional<ViewState> step_through(PlaceHistory& history, screen::HistoryStep step) {
  if (history.entries.empty()) return std::nullopt;
  if (step == screen::HistoryStep::back) {
    if (history.current == 0) return std::nullopt;
    --history.current;
  } else {
    if (history.current + 1 >= history.entries.size()) return std::nullopt;
    ++history.current;
  }
  // A pan after a move starts an entry of its own: the one moved to stays as it was.
  history.pan_run_open = false;
  return history.entries[history.current];
}

void arrive_at(PlaceHistory& history, const ViewState& view) {
  history.pan_run_open = false;
  if (history.entries.empty()) {
    start_history(history, view);
    return;
  }
  const std::size_t i = history.current;
  if (same_place(history.entries[i], view)) return;
  // The older neighbour is tried first, so with A, B, A and the cursor on B, arriving at A goes
  // back.
  if (i > 0 && same_place(history.entries[i - 1], view)) {
    history.current = i - 1;
  } else if (i + 1 < history.entries.size() && same_place(history.entries[i + 1], view)) {
    history.current = i + 1;
  } else {
    start_history(history, view);
  }
}

}  // namespace velmyr::explorer
