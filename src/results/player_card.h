#pragma once

#include <cstdint>

namespace results {

struct Context;

// The pointer over the avatar of a view 0-3: fills, places and shows that
// player's card, unless a card is shown already or the seat is empty.
void Tou_MouseMove(Context& c, int16_t view, int16_t button, int16_t shift, float x, float y);

// The pointer left a control of the seat of a view 0-3 that shows its
// card: the card goes, unless the pointer went to another such control of
// the same seat or onto the card itself.
void Tou_MouseLeave(Context& c, int16_t view);

// Shows the player card under the pointer over the seats' avatars, names,
// money and level labels, and hides it when the pointer leaves them (or the
// card) for anything else: the bare table, the tiles, the chat box, a panel
// or another window.
void WirePlayerCard(Context& c);

} // namespace results
