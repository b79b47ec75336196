#pragma once

namespace session {

struct Context;

// The decision countdown ran out with the local player's turn open: the
// turn closes; past the table's limit of time-outs F1 is pressed for the
// player (the plug-in hears it first); the false-win notice and the
// countdown go, and automatic play takes the decision.
void DecisionTimedOut(Context& c);

// The ready countdown between hands ran out: the table is cleared when it
// was not, the chip box refreshed unless a refresh was due anyway, the ready
// command sent, the seat-change show started when due, and the report button
// hidden.
void ReadyCountdownEnded(Context& c);

} // namespace session
