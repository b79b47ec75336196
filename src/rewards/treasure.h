#pragma once

#include <cstdint>

// The treasure boxes of a hand's end while the prop plug-in runs with them,
// and the result of a drawn hand with the plug-in's changes.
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

// The score sheet of a drawn hand with the plug-in's coin changes, then the
// prompt for the next hand and (unless spectating) the ready countdown.
void ShowDrawnHandResult(Context& c);

// The hand's result (a drawn hand's or the score sheet), then the plug-in
// is told to prepare its next show.
void ShowPropHandResult(Context& c);

// A hand's result that still waits on the plug-in (its score frame, or the
// treasure boxes' round under way) comes now, for a leave of the table:
// the round ends here, without its box results, and the hand's sheet (with
// the prop results the plug-in has given) is shown and archived. Nothing
// when no result waits.
void ShowDueHandResult(Context& c);

} // namespace rewards
