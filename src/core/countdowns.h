#pragma once

#include "table/claims.h"

#include <cstdint>

namespace core {

struct Context;

// The decision countdown: one step per second while input is enabled; at 0
// with the local player's turn open its end goes to the session above
// (Countdown::Decision), which takes the decision by automatic play.
void SchedDecisionTask(Context& c);

// The ready countdown between hands: at 0 its end goes to the session above
// (Countdown::Ready), which clears the table and sends the ready command.
void SchedReadyTask(Context& c);

// Whether the server may have answered already what a step of the seat
// would answer now (the decision countdown's end, the ready countdown's
// end, the reward sequence's ready): its frames wait to be read, or the
// link is down or its reconnect under way until the server takes it (the
// server plays the seat meanwhile and sends its missed frames at the
// reconnect), or the server has not answered the table's login yet (the
// table takes no input before it: a frame sent then has no seat and no
// echo token, and the server refuses it). Such a step waits
// until the server's frames are read, so that the frame that ends its wait
// ends it and nothing is sent for it.
bool ServerWordWaits(Context& c);

// The countdown's clock and number hidden.
void HideCountdown(Context& c);

// The ready command: kind 16, the local seat bit, Data 0, 0, 0, 1.
void SendReady(Context& c);

// After a hand: the messages ask for Continue and announce the next game
// within 15 seconds; the Continue button is up and the table not cleared.
void ShowReadyPrompt(Context& c);

// The next hand has started: the lines of the wait for it (ShowReadyPrompt's,
// or the seating's "游戏将在15秒内开始") leave the system boxes; a line
// left below them moves up.
void EndReadyPrompt(Context& c);

// Starts the ready countdown at `seconds` and shows it on the clock; a
// spectator has none.
void StartReadyCountdown(Context& c, int16_t seconds, table::ClockColour colour);

} // namespace core
