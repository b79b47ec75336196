#pragma once

#include "protocol/frame.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace core {

// What core asks of the subsystems above it (services, chat, results,
// autoplay, match, rewards, input and the dispatcher). The composition root
// fills these in when it builds the client; core calls them and includes
// none of those subsystems' headers.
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

    // The steps of the start-up, the session reset and the table resets.
    std::function<void()> UnloadSpeakBoxes;
    std::function<void()> ClearTalkHistory;
    std::function<void()> HideTalkWindow;
    std::function<void(int16_t flag)> ExitPropPlugin;
    std::function<void()> InitChipPanel;
    std::function<void(bool force)> RefreshChipBox;
    std::function<void()> InitJadeTask;
    std::function<void()> HideJadeTask;
    std::function<void()> InitMatch;
    std::function<int16_t(int32_t matchId)> MatchModeOf;
    std::function<void()> ShowMainFormByMatchType;
    std::function<void()> InitUdpChannel;
    std::function<void()> DeleteHandArchive;

    // The result windows: hidden, emptied with the session, and a seat's
    // avatar and name shown on them.
    std::function<void()> HideResultWindows;
    std::function<void()> ClearResultWindows;
    std::function<void(int view)> ShowSeatOnResultWindows;

    // The decision countdown's end: the table's key handler (F1, the boss
    // key), and the hosted or the timed-out move.
    std::function<void(int16_t keyCode, int16_t shift)> KeyDown;
    std::function<void()> AutoPlayStep;
    std::function<void()> TimeoutAction;
};

} // namespace core
