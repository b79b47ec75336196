#pragma once

#include "results/hand_score.h"

#include <cstdint>

// The treasure boxes of a hand's end while the prop plug-in runs with them,
// and the hand's result that follows them.
namespace rewards {

struct Context;

// Starts the box choice: the local player's five boxes (or the other
// seats' boxes, one picked for each), the prompt on LbProp and a countdown
// of five seconds. With no seat to open a box, the result straight away.
void PlayBaoXiang(Context& c);

// One tick of the box choice's countdown, while TreasureCountdownOn: at the
// end of the choice the boxes open by themselves.
void TreasureCountdownStep(Context& c);

// Loads box k (0-14) of ImgProp, hidden, with its click going to
// ImgProp_Click.
void LoadBox(Context& c, int k);

// A click on box `index`: while the boxes are in play the first click opens
// that box (once the click's handler has returned); otherwise the click
// unloads the boxes made at run time.
void ImgProp_Click(Context& c, int16_t index);

// Opens the local player's box `pick` (0-4), or with -1 the boxes picked for
// the other seats: the boxes fly to the table's centre, then the coin
// gains count up on LbProp in steps of TimerProp.
void OpenTreasureBoxes(Context& c, int16_t pick);

// The box results on LbProp: -1 lays the label out, a step below
// PropTimerLimit counts the gains up, PropTimerLimit or more writes the
// final lines (also to the chat history and the system boxes).
void ShowTreasureResults(Context& c, int16_t step);

// A tick of TimerProp while the result steps run: the next step, and after
// the last one the boxes fly to their seats and the hand's result follows.
void TreasureResultStep(Context& c);

// The hand's score sheet (a drawn hand's too), then the plug-in is told
// to prepare its next show.
void ShowPropHandResult(Context& c);

// How the plug-in's part of a hand's end (its score frame, its treasure
// boxes' round) ends.
enum class RoundEnd {
    // By itself: its box results are out, or there was no box to open.
    Own,
    // Cut short: a leave of the table, the lobby's connect message, the
    // plug-in stopped (its exit, a refusal, a failure once nothing more of
    // the round runs): the round ends there, without its box results.
    CutShort,
    // The next hand's deal came first: the round ends there, and the table
    // plays that hand.
    NextDeal,
};

// The one place where a hand's sheet that waits on the plug-in's part of
// the hand's end is finished, whichever way that part ends: the round
// stops where it is (but at its own end), the sheet of the hand as it
// ended (results::KeptHand, with the prop results the plug-in has given)
// is shown and archived, and so are the windows a status opened meanwhile
// (results::OpenWindowsDueWithSheet). Then, unless the next hand has
// started (its deal cut the round, or the round ended after its start), the
// prompt for the next hand and the ready countdown. Every step that drops
// the kept hand comes through here first. Nothing when no sheet waits: no
// sheet is ever built from the table as it is then.
void ShowDueHandResult(Context& c, RoundEnd how = RoundEnd::CutShort);

} // namespace rewards
