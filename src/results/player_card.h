#pragma once

#include <cstdint>

namespace results {

struct Context;

// The pointer over the avatar of a view 0-3: fills, places and shows that
// player's card, unless a card is shown already or the seat is empty.
void Tou_MouseMove(Context& c, int16_t view, int16_t button, int16_t shift, float x, float y);

// Shows the player card under the pointer over the seats' avatars, names,
// money and level labels.
void WirePlayerCard(Context& c);

} // namespace results
