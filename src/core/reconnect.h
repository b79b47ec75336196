#pragma once

#include "platform/controls.h"
#include "protocol/frame.h"

namespace core {

struct Context;

// The reconnect window: loaded hidden when the link is lost after a login,
// it stays hidden while its two timers drive the attempts.
class ReconnectForm : public platform::Form {
    Q_OBJECT
public:
    explicit ReconnectForm(QWidget* owner);
    platform::Label lbReconnect{QStringLiteral("lbReconnect")};
    platform::Label lbTime{QStringLiteral("lbTime")};
    platform::Image pbReconnect{QStringLiteral("pbReconnect")};
    platform::Image pbCancel{QStringLiteral("pbCancel")};
    platform::Timer* TimerReconnect;
    platform::Timer* TimerCount;
    bool Loaded = false;
};

constexpr int kReconnectAttempts = 2000;

// Loads the reconnect window (hidden): one second, then an attempt every
// three seconds. Does nothing while it is loaded.
void OpenReconnectWindow(Context& c);
void UnloadReconnectWindow(Context& c);

// The reconnect is over for good: the client ends once the box that tells
// the player is closed (EndAfterBox), and the box's wait lets events run
// until then. The reconnect stops and is disarmed, its attempt's connection
// closes (with the proxy's handshake, the login task and the watch on its
// frame, and no login is pending any more), so that nothing more goes to the
// server or the lobby, and the boxes shown without waiting (the proxy's
// failure during the outage) close, so that the player sees one box.
void GiveUpReconnect(Context& c);
// The same, while a reconnect runs; nothing otherwise.
void EndRunningReconnect(Context& c);
// True while the reconnect runs: its window is loaded and its timers make
// the attempts.
bool ReconnectUnderWay(Context& c);
void TimerReconnect_Timer(Context& c);
void TimerCount_Timer(Context& c);

// One attempt: the login frame becomes the reconnect frame (kind 28, the
// echo token, the reconnect id) and the connection is made again.
void ReconnectServer(Context& c, protocol::GameFrame& frame);

} // namespace core
