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
