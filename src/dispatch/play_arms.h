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

} // namespace dispatch
