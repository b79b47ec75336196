#pragma once

#include "protocol/frame.h"

namespace dispatch {

struct Context;

// The arms that carry the play of a hand. Each checks the frame's values
// before it uses them and throws FrameFault when they cannot be used.

// Kind 1: up to three passes of four tiles to every seat.
void MsgDeal(Context& c, const protocol::GameCmd& msg);
// Kind 2: a seat's discard.
void MsgDiscard(Context& c, const protocol::GameCmd& msg);
// Kind 5: a seat draws one tile.
void MsgDraw(Context& c, const protocol::GameCmd& msg);
// Kind 6: the local player's decision, or another seat's thinking time.
void MsgTurnPrompt(Context& c, const protocol::GameCmd& msg);
// Kind 7: the operation of any seat.
void MsgOperation(Context& c, const protocol::GameCmd& msg);

// The first steps of kinds 2, 5, 6 and 7: no discard due, the decision
// countdown stopped and hidden, the operation buttons back to normal.
void TurnReset(Context& c);

// The end of the hand (its hands turned up, its results, a player's leave
// or the table's end that stops its game) ends the decision that still
// waited in it, as the frame that ends a decision does: its countdown, its
// buttons and choice pictures and a discard due all go, so that nothing of
// it acts in the wait between hands or in the next hand. When no decision
// waits nothing changes (a ready countdown that runs keeps its clock).
void EndHandsDecision(Context& c);

} // namespace dispatch
