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

// The next hand starts (the table status that opens it, then its start,
// kind 4; the second call finds nothing left to end): the one place where
// the wait between hands ends, whatever of it is still under way and in
// whatever order the last hand's sheet, its treasure boxes' end and the
// start came. The ready countdown stops without a ready (the server readied
// the seat itself) and its clock goes, so that it neither clears the new
// hand's table nor runs on the turn's countdown; the prompt's lines give
// way; the start button no longer readies; the last hand's table, if nothing
// cleared it yet, is cleared as a ready clears it; the start button's reward
// sequence, if it still runs (继续 after the last hand, or 开始 before the
// first), finishes without its ready. A sheet of the last hand that comes
// from now on (GameState::HandUnderWay until this hand's end) is shown as
// for a hand under way, with no prompt and no ready.
void NextHandStarts(Context& c);

} // namespace session
