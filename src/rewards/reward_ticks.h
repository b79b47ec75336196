#pragma once

// The hand-end reward sequence and the reward animations the scheduler
// steps once per tick while their flag is set: the jade reward, then the
// lottery roll, then the score window. The start button cuts the sequence
// short in steps two seconds apart and sends the ready command at its end,
// unless the next hand has started since the button was pressed.
namespace rewards {

struct Context;

void RollMyPrize(Context& c);          // while MyPrizeRolling
void JadeRewardTimer(Context& c);      // while JadeRewardActive
void RewardSequenceTimer(Context& c);  // while ScorePending
void FinishRewardSequence(Context& c); // while FinishPending
void RollPrizePool(Context& c);        // while PoolRolling

// The start button: the displays jump to their final values and the rest of
// the sequence follows from FinishRewardSequence.
void SkipRewardRolls(Context& c);

// Shows the hand's score window and clears ScorePending.
void ShowScoreWindow(Context& c);

// Hides the jade display and stops its timer step.
void HideJadeDisplay(Context& c);

} // namespace rewards
