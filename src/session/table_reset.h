#pragma once

namespace session {

struct Context;

// The three table resets, called together in this order whenever the table
// is cleared for a new hand: the table model's part and the hand's flags
// and records elsewhere in the client.

// Tile pictures, slot codes, the seats' caps and names.
void ClearTableTiles(Context& c);
// The table window's pictures and labels, tile sizes, the wall layout, the
// seat origins, the chat window, and the hand's prop, report and timeout
// flags.
void ResetTableDisplay(Context& c);
// The records' counters, the per-hand game state and the jade task.
void ResetPlayerState(Context& c);

// The table cleared for a new hand: the three resets in order, then the
// table marked as cleared.
void ClearTable(Context& c);

// The start button's wait for the player's ready is over: the button shows
// pressed and no longer readies.
void EndStartButtonWait(Context& c);

// The table's deal is laid out: tells the lobby that a hand starts and
// forgets the last hand's claim choices, shown wall tiles and other seats'
// concealed kongs.
void OnDealStarted(Context& c);
// The last hand's claim choices, shown wall tiles and other seats'
// concealed kongs forgotten.
void ForgetLastHandsChoices(Context& c);

// Every subsystem's state of one table made new as a whole (each part a
// new value, so that a field added to a part is new too), then given what
// a table starts with from the run: the login frame of the command line,
// the player's own name, the hosted play and its countdown, the first
// round's mark, the room's match mode, the watched player, and a prop
// plug-in stopped by a failure staying stopped. The start-up and a new
// table of the lobby's connect message both make a table this way.
void MakeTableStateNew(Context& c);
// Its second half: what a table starts with from the run, given to the
// table's state as it stands.
void GiveTableItsStart(Context& c);

} // namespace session
