#pragma once

#include "state/user_info.h"

#include <QString>
#include <array>
#include <cstdint>

namespace platform {
class HasPicture;
}

namespace core {

struct Context;

// Shows the avatar of `avatarId` on a picture control; an id that names no
// picture leaves the control as it is.
void ShowAvatar(Context& c, const QString& avatarId, platform::HasPicture& control);

// Fills the seat panel of a view from the view's user record (the score and
// history windows show it through results::ShowSeatOnResultWindows).
void ShowSeatPanel(Context& c, int view);

// Empties the seat of a view: its avatar, name, money and level, the seat's
// name, the user record's own fields (the account, title, voices, snapshot
// mark and user id stay), its VIP badge and its prop animation.
void ClearSeat(Context& c, int view);

// Seats a watched table from the four buffered user-info frames and fills
// the seat panels (spectator mode); the caller shows the seats on the score
// and history windows. Gives the views a record seated: none when no frame
// carries the watched user's id (the seats then stay as they were), and not
// a view whose seat no record names (when a record names no seat, or names
// a seat another record names too).
std::array<bool, 4> ShowUserInfo(Context& c);

} // namespace core
