#pragma once

namespace window {

struct Context;

// Starts the seat-change show while the players are seated anew: the
// shuffle picture and its caption in front of everything, the caption timer
// running, and the second web panel showing the advertisement.
void StartSeatChangeShow(Context& c);

// At the player's ready for the next hand: when a seat change was announced
// and the next hand is ready, the seats' bits go and the show starts, once.
void StartDueSeatChangeShow(Context& c);

} // namespace window
