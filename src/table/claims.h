#pragma once

#include <array>
#include <cstdint>

namespace table {

struct TableModel;
class TableBoard;

// The senders of the local player's claims. Each queues one kind-7 frame
// and copies the claim's tiles into the meld slots MeldEnd - 2 to MeldEnd,
// ready for the server's confirmation; all but SendHu mark the decision as
// answered (OpSent).

// A chow of hand slots slotA < slotB with the last discard.
void SendChi(TableModel& m, int slotA, int slotB);
// A pong of `tile` with the first pair of it in the hand. Sends nothing when
// the hand holds no such pair.
void SendPong(TableModel& m, int tile);
// An exposed kong of hand slots slot to slot + 2 with the last discard.
void SendExposedKong(TableModel& m, int slot);
// A concealed kong of hand slots slot to slot + 3.
void SendConcealedKong(TableModel& m, int slot);
// A single-tile kong of the tile in hand slot `slot`.
void SendSpecialKong(TableModel& m, int slot);
// A win.
void SendHu(TableModel& m);
// The pass reply (operation 1), unless the decision was already answered.
void SendPassReply(TableModel& m);

// A kind-7 confirmation of the local seat's chow, pong or kong, whoever made
// the move: the client itself, or the server for it (while its link was
// down, or for an answer that came late). HoldsOwnMove tells whether the
// hand holds the move's tiles; TakeOwnMove then leaves what the move's
// sender leaves (the chosen slots in ChiChoices(0-1) or KongCandidates(0),
// the meld slots' copies), found by value unless the sender's own copies
// already stand for this move, so that the meld procedures apply it alike.
// A chow's first two tiles are put in the order of their hand slots, so
// that each meld tile shows its own face. A pass, a win or a false win
// takes no tile and needs nothing.
bool HoldsOwnMove(TableModel& m, int16_t op, const std::array<int16_t, 3>& tiles);
void TakeOwnMove(TableModel& m, int16_t op, std::array<int16_t, 3>& tiles);

// The hand tiles a kind-7 operation takes: 0 for a pass, a win or a false
// win.
int TilesTaken(int16_t op);

// The chow button: finds the chows the hand allows with `tile`; sends the
// only one at once, or offers two or three as choice pictures with the
// countdown restarted at half length.
void OfferChiChoices(TableModel& m, int tile);

// The kong button and automatic play: finds the kongs the hand allows; sends
// the first one when the countdown has run out or when there is only one,
// otherwise offers them as choice pictures (at most five) with the
// countdown restarted at half length.
void OfferKongChoices(TableModel& m);

// The kong search of automatic play, without pictures: true when the only
// kong on offer is declaring the hand's single wild tile.
bool FindKongCandidates(TableModel& m);

// Hides and disables the chow and kong choice pictures.
void PutAwayChoices(TableBoard& b);

// Stops the decision countdown and hides it.
void StopDecisionCountdown(TableModel& m);

// Shows the countdown clock in front with `seconds` as its digits, in green
// or in the colour the digits had.
enum class ClockColour { Green, Unchanged };
void ShowClock(TableBoard& b, int seconds, ClockColour colour);

} // namespace table
