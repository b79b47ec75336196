#pragma once

#include "results/results_state.h"

#include <array>
#include <cstdint>

namespace results {

struct Context;

// Keeps the hand's end, as the table holds it now, for its sheet, which
// comes after the prop plug-in's part of the hand's end; `drawn` for a hand
// without amounts. Called as the hand's end is handed to the plug-in.
void KeepHandForSheet(Context& c, bool drawn);

// A hand's sheet is due: its end was kept and the sheet not yet built.
bool HandSheetDue(const Context& c);

// The hand's end a sheet is built from: the one kept (taken, so that the
// sheet is built once), else the table's as it is now.
ResultsState::HandAtEnd TakeHandForSheet(Context& c);

// The seat of `view` still holds the player it held at the hand's end, so
// that the hand is booked into that seat's record and money label.
bool SeatStillHeld(const Context& c, const ResultsState::HandAtEnd& hand, int view);

// The score sheet of the hand just ended (as TakeHandForSheet gives it),
// built once per hand: each seat's column in Score.State (opening money,
// base stake, wild streak, the counterpart's and its own win-type block,
// kong marks, subtotal, cap, multipliers, total, hand text, final score and
// prop results, the separator aligned across the four lists), the final
// scores, the seats' money, records and points, the money labels and the
// hand-history row.
// Then the prompt for the next hand and, unless spectating, the ready
// countdown (3 seconds under automatic play, else 15); the score window is
// scheduled for the reward sequence unless the table is minimised, and the
// sheet is archived under the hand number. A hand nobody won (no winner
// declared and no gain) gets no counterpart blocks. A seat emptied or
// taken by another player since the hand's end keeps its record and label
// as they are now.
void ShowHandScore(Context& c);

} // namespace results
