#pragma once

#include "results/results_state.h"

#include <array>
#include <cstdint>

namespace results {

struct Context;

// Keeps the hand's end, as the table holds it now (its seat results and
// its settlement both in), for its sheet, which comes after the prop
// plug-in's part of the hand's end. Called as the hand's end is handed to
// the plug-in.
void KeepHandForSheet(Context& c);

// A hand's sheet is due: its end was kept and the sheet not yet built.
bool HandSheetDue(const Context& c);

// The hand's end a sheet is built from: the one kept (taken, so that the
// sheet is built once), else the table's as it is now.
ResultsState::HandAtEnd TakeHandForSheet(Context& c);

// The seat of `view` still holds the player it held at the hand's end, so
// that the hand is booked into that seat's record and money label.
bool SeatStillHeld(const Context& c, const ResultsState::HandAtEnd& hand, int view);

// What follows a hand's sheet.
enum class AfterSheet {
    // The table waits between hands: the prompt for the next hand and the
    // ready countdown, the hand over for the table.
    NextHandPrompt,
    // The next hand has started already (the sheet waited on the prop
    // plug-in's round): the sheet is shown and archived, and the table,
    // which plays that hand, is left as it is.
    HandUnderWay,
};

// The score sheet of the hand just ended (as TakeHandForSheet gives it),
// built once per hand: each seat's column in Score.State (a drawn hand's
// line "黄  庄" at its head, opening money,
// base stake, wild streak, the counterpart's and its own win-type block,
// kong marks, subtotal, cap, multipliers, total, hand text, final score and
// prop results, the separator aligned across the four lists), the final
// scores, the seats' money, records and points (a drawn hand books no win
// and no loss), the money labels and the hand-history row.
// Then the prompt for the next hand and, unless spectating, the ready
// countdown (3 seconds under automatic play, else 15); the score window is
// scheduled for the reward sequence unless the table is minimised, and the
// sheet is archived under the hand number. A hand nobody won (no winner
// declared and no gain) gets no counterpart blocks. A seat emptied or
// taken by another player since the hand's end keeps its record and label
// as they are now. With AfterSheet::HandUnderWay only the sheet, the
// seats' records and labels, the history row and the archive, and the
// score window shown at once (it gives way at the player's first own turn
// prompt of the hand under way).
void ShowHandScore(Context& c, AfterSheet after = AfterSheet::NextHandPrompt);

// The score window opened by a status of the table, by itself, unless the
// table is minimised: at once (and again after the reward displays), or,
// while a hand's sheet waits on the prop plug-in's round, with that sheet
// (OpenWindowsDueWithSheet).
void OpenScoreWindowByItself(Context& c);
// The history window opened by a status of the table, the same way.
void OpenHistoryWindowByItself(Context& c);
// The windows that waited for the hand's sheet open; called once it is built.
void OpenWindowsDueWithSheet(Context& c);

} // namespace results
