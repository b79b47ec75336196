#pragma once

#include "platform/controls.h"

#include <array>
#include <memory>
#include <vector>
#include <cstdint>

namespace chat {

struct Context;

// A click on the avatar of view 1-3: the chat box is addressed to that
// seat ("你对" + nickname + "说: " in front of the typed text). Only while
// the player may act, and only for a seat with a nickname.
void Tou_Click(Context& c, int16_t view);

} // namespace chat
