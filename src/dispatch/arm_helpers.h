#pragma once

#include <QString>
#include <cstdint>

// Steps that several arms share.
namespace dispatch {

struct Context;

// The time of day as "H:M:S", each without leading zeros.
QString TimeOfDay(Context& c);

// When a hand has been played since the login and the three other seats
// are ready, clears the table for the next hand.
void ClearTableWhenAllReady(Context& c);

// The wealth label's caption for a wealth w: "0.5" below 10, else w / 10 as
// a decimal number without trailing zeros.
QString WealthText(int32_t wealth);

// Font size of the wealth label for its caption: 16 points up to four
// characters, 13 for more.
float WealthFontSize(const QString& caption);

// Empties a seat's panel and records: ready mark, avatar, name, money, level
// and score labels (and the rank label when asked), the seat's name and the
// user record's own fields, the VIP badge.
void EmptySeat(Context& c, int view, bool rankLabelToo);

// Shows picture `entry` of the operation pictures on operation button
// `button`.
void SetOperationPicture(Context& c, int button, int entry);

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

// The spectator's table has gone: a message, then the end, without the
// lobby's window (core::EndAfterBox, which ends a reconnect that runs
// first).
void EndWatching(Context& c);

} // namespace dispatch
