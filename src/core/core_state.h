#pragma once

#include "core/rings.h"
#include "core/upper_hooks.h"
#include "platform/wait.h"
#include "protocol/frame.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace core {

// A scheduler task: a switch and the ticks counted since it was started.
struct SchedTask {
    bool On = false;
    int Count = 0;
    void Start()
    {
        On = true;
        Count = 0;
    }
    void Stop()
    {
        On = false;
        Count = 0;
    }
    bool operator==(const SchedTask&) const = default;
};

// The client core's state of one table: its connection, the frames on it,
// the scheduler's tasks and the login, reconnect and leave that belong to
// it. Made new as a whole when the lobby sends the client to another table.
struct CoreAtTable {
    // Rings and the connection they serve.
    FrameRing RecvRing;
    FrameRing SendRing;
    ByteRing ProxyRing{kProxyRingSize};
    bool DirectConnection = true; // false while a SOCKS5 handshake runs

    // Codec.
    protocol::GameCmd CurMsg;
    protocol::GameFrame RecvFrame{};
    std::array<uint8_t, 2> EchoToken{};
    uint8_t TurnStamp = 0;
    QString ChatText;
    // Names received in kind 3, by seat index, as the raw bytes of the frame.
    std::array<QByteArray, 4> SeatNames;

    // Scheduler tasks.
    SchedTask SchedSend;
    SchedTask SchedReceive;
    SchedTask SchedLogin;
    SchedTask SchedBlink;
    SchedTask SchedWatch;
    SchedTask SchedDecision;
    SchedTask SchedReady;
    // The seven tasks, in the order the tick counts them.
    std::array<SchedTask*, 7> SchedTasks()
    {
        return {&SchedSend, &SchedReceive, &SchedLogin, &SchedBlink, &SchedWatch, &SchedDecision, &SchedReady};
    }
    // Every task off, the watch's count back to 0 (start-up, leave, reset).
    void StopSchedTasks()
    {
        for (SchedTask* t : SchedTasks())
            t->On = false;
        SchedWatch.Count = 0;
    }
    // Hold-back of outgoing plug-in frames across a hand's end.
    bool HoldBackArmed1 = false;
    bool HoldBackArmed2 = false;
    protocol::GameFrame HoldBackFrame1{};
    protocol::GameFrame HoldBackFrame2{};
    bool KeepAliveHold = false;

    // Connection.
    protocol::GameFrame LoginFrame{};
    bool LoginPending = false;
    bool ReconnectArmed = false;
    uint8_t ProxyState = 0;
    // Set while a SOCKS5 handshake runs: by when it must have ended.
    std::optional<platform::Deadline> ProxyDeadline;
    // The proxy's failure has been shown for the connection being made: the
    // reconnect's further attempts fail quietly. Cleared when a connection
    // through the proxy stands and when the lobby asks for a new one.
    bool ProxyFailureShown = false;
    // Set while a login or reconnect frame waits for the server's answer,
    // and while a direct connection made at start-up or on the lobby's 0x16
    // is being made: by when the answer must have come.
    std::optional<platform::Deadline> LoginDeadline;
    // The kind of the login or reconnect frame last written on the
    // connection being made (0: none yet): the login watch ends on the
    // server's answer to that frame.
    uint8_t LoginFrameSent = 0;
    int32_t ReconnectId = 0;
    int16_t ReconnectTries = 0;
    int16_t ReconnectCountdown = 0;
    bool QuickLeave = false;
    bool LeaveAfterHand = false;
    // A way off this table has begun: the client is at no table until the
    // next one, and a window of this table used meanwhile leaves nothing.
    bool TableLeft = false;

    bool operator==(const CoreAtTable&) const = default;
};

// The client core's own state: the table's, and what lasts the run: the
// hooks, the tick's and the leaves' own bookkeeping, the command line, the
// lobby link and the folders.
struct CoreState : CoreAtTable {
    // What the subsystems above core do for it; filled in by the client.
    UpperHooks Hooks;

    // Above 0 while a table procedure pauses in the middle of a frame: the
    // scheduler ticks on, but no received frame is taken from the ring.
    int DispatchHolds = 0;
    // True while a tick runs: the 50 ms timer keeps running, but a timeout
    // that comes while a tick lets events run (a wait inside a frame's
    // handling) is passed over, as if the timer were off. A dispatch hold
    // clears it for its pause, so the tick goes on meanwhile.
    bool TickRunning = false;

    // Command-line settings.
    QByteArray UserName; // GBK bytes
    QByteArray UserKey;
    QString ServerHost;
    int32_t ServerPort = 0;
    int16_t ConnectMode = 0;
    QString ProxyHost;
    int32_t ProxyPort = 0;
    QByteArray ProxyUser; // GBK bytes
    QByteArray ProxyPassword;
    bool HostedMode = false;
    QString WindowCaption;
    int16_t CmdLineField14 = 0;
    int16_t CmdLineField15 = 0;
    int32_t MatchId = 0;

    // Lobby link.
    QString LobbyTitle;
    // Leaves under way (a way back to the lobby, or its steps that let
    // events run), counted through their nesting. A connect message of the
    // lobby that comes meanwhile, or while any wait lets events run, is
    // kept and acted on once the last leave, the waits and the tick are
    // done; a later leave request of the lobby drops it.
    int LeavesUnderWay = 0;
    bool ConnectKept = false;
    // Moves on at every leave and at every new table: a step that goes on
    // after a wait compares it with the value it began with, to tell
    // whether its table is still the one it began at.
    uint32_t TableSerial = 0;

    // The program's folder, holding the files it only reads (rule.ini,
    // chat.ini, the sound pack, the plug-in).
    QString AppPath;
    // The data folder for the files it writes (the hand archive, logs,
    // downloaded documents, saved settings); empty when none could be made.
    QString DataPath;
};

} // namespace core
