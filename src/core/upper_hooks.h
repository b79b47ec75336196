#pragma once

#include "protocol/frame.h"

#include <functional>
#include <vector>

namespace core {

// The two countdowns of the table whose end the session above core takes.
enum class Countdown {
    Decision, // the local player's decision ran out while the turn was open
    Ready,    // the ready countdown between hands ran out
};

// What core asks of the subsystems above it. The composition root fills
// these in when it builds the client; core calls them and includes none of
// those subsystems' headers.
struct UpperHooks {
    // The 50 ms tick's steps of other subsystems, in the order they run: the
    // first list right after the tick's counters move on, the second at the
    // end of the tick.
    std::vector<std::function<void()>> TickStart;
    std::vector<std::function<void()>> TickEnd;

    // A frame read from the receive ring, for the dispatcher.
    std::function<void(const protocol::GameCmd&)> Dispatch;
    // A chat frame has just been read into the receive frame.
    std::function<void()> ChatFrameRead;
    // A countdown ran out, at its place in the tick.
    std::function<void(Countdown which)> CountdownEnded;
};

} // namespace core
