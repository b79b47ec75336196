#include "core/scheduler.h"

#include "core/context.h"
#include "core/countdowns.h"
#include "core/lobby.h"
#include "core/login_watch.h"
#include "core/messages.h"
#include "core/proxy.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "platform/lobby_link.h"
#include "platform/process.h"
#include "platform/tcp_link.h"
#include "platform/wait.h"
#include "protocol/kinds.h"
#include "table/tiles.h"
#include "window/main_form.h"
#include "window/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace core {
namespace {

bool Connected(Context& c) { return c.plat.tcp.State() == platform::TcpLink::Connected; }

constexpr int kSpeakTicks = 40; // a speech picture stays two seconds
constexpr int kChatButton = 1;  // the chat-window button of AnNiu

bool IsTileImage(int image) { return image >= 0 && image < table::kTileImages; }

// Blinks the last discard three times (ending visible) and the chat button
// while a line from another seat is new.
void SchedBlink(Context& c)
{
    table::TableState& t = c.Table.state;
    auto& tiles = c.MainForm->MJ_Image;
    if (t.DiscardBlinkCount > 0) {
        --t.DiscardBlinkCount;
        if (IsTileImage(t.LastDiscardImage))
            tiles[t.LastDiscardImage].SetVisible(!tiles[t.LastDiscardImage].Visible);
        if (IsTileImage(t.PrevDiscardImage) && t.PrevDiscardImage != t.LastDiscardImage)
            tiles[t.PrevDiscardImage].SetVisible(true);
        t.PrevDiscardImage = t.LastDiscardImage;
    } else if (IsTileImage(t.LastDiscardImage)) {
        tiles[t.LastDiscardImage].SetVisible(true);
    }

    // At rest the chat button shows its normal picture, or its lit one
    // while the pointer is over it (the hover reset puts the normal one
    // back), so that the blink does not undo the hover within 400 ms.
    int entry = c.window.AnNiuHoverShown[kChatButton] != 0 ? 3 : 2;
    if (c.window.ChatBlinkCount >= 1) {
        --c.window.ChatBlinkCount;
        entry = c.window.ChatBlinkCount % 2 == 0 ? 3 : 2;
    }
    const QString& id = c.game.PicIds.AnNiuPicIds[static_cast<std::size_t>(entry)];
    platform::Image& button = c.MainForm->AnNiu[kChatButton];
    if (QString::number(button.PictureId()) != id)
        window::LoadGifResource(id, QStringLiteral("GIF"), button);
    c.core.SchedBlink.Count = 0;
}

// Hides a claim's speech picture two seconds after it was shown; keeps a
// shown one in front meanwhile.
void SchedSpeech(Context& c)
{
    GameState& g = c.game;
    auto& speak = c.MainForm->Speak;
    const bool known = g.SpeakIndex >= 0 && g.SpeakIndex <= 2;
    if (g.SpeakShown && g.SpeakTicks >= kSpeakTicks) {
        if (known)
            speak[g.SpeakIndex].SetVisible(false);
        g.SpeakTicks = 0;
    } else if (known && speak[g.SpeakIndex].Visible) {
        speak[g.SpeakIndex].ZOrder(0);
    }
    if (g.SpeakTicks >= kSpeakTicks)
        g.SpeakTicks = 0;
}

} // namespace

void SchedSendTask(Context& c)
{
    CoreState& s = c.core;
    // The login or reconnect frame goes first on a connection: nothing is
    // written while the login task has it still to write.
    if (!s.SendRing.HasFrame() || !Connected(c) || s.SchedLogin.On) {
        s.SchedSend.On = false;
        return;
    }
    protocol::GameFrame frame;
    std::memcpy(frame.data(), s.SendRing.FrontFrame(), protocol::kFrameSize);
    s.SendRing.PopFrame();

    // Plug-in frames of two kinds are held back across a hand's end.
    const int kind = frame[protocol::frame_byte::Kind];
    const int step = (frame[protocol::frame_byte::Data] << 8 | frame[protocol::frame_byte::Data + 1]) / 8;
    if (kind == protocol::CmdPropPluginStep && s.HoldBackArmed1 && step == 129) {
        s.HoldBackArmed1 = false;
        s.HoldBackFrame1 = frame;
    } else if (kind == protocol::CmdPropPluginStep && !c.game.InGame && s.HoldBackArmed2 && step == 386) {
        s.HoldBackArmed2 = false;
        s.HoldBackFrame2 = frame;
    } else {
        WriteFrame(c, frame);
    }
    s.SchedSend.Count = 0;
}

void SchedReceiveTask(Context& c)
{
    CoreState& s = c.core;
    if (s.RecvRing.HasFrame() && s.DispatchHolds == 0) {
        const int32_t noted = s.RecvRing.Read;
        ReadMsg(c);
        if (s.KeepAliveHold && s.CurMsg.Kind == protocol::MsgUserLeft) {
            // A user left while a hand's end is shown: keep the frame, and
            // all behind it, until the hold is over.
            s.RecvRing.Read = noted;
            if (s.CurMsg.Seat != c.game.Players[0].SeatBit && !c.MainForm->TimerKeepAlive->Enabled())
                c.MainForm->TimerKeepAlive->SetEnabled(true);
        } else {
            s.Hooks.Dispatch(s.CurMsg);
        }
    }
    // Bytes left in the socket while the ring was full come in as room is made.
    TakeSocketBytes(c);
    s.SchedReceive.Count = s.RecvRing.HasFrame() ? 1 : 0;
}

namespace {

// The running prop plug-in hears when the login goes out and when the link
// is found lost. A failure inside it stops there: the login or reconnect
// frame is already written and the connection's watch goes on.
void TellPluginLink(Context& c, bool up)
{
    c.prop.Call([up](platform::PropPlugin& plugin) { plugin.rec_state(3, up, 0); }, state::PluginFailure::Contain);
}

} // namespace

void SchedLoginTask(Context& c)
{
    CoreState& s = c.core;
    PostLobbyMessage(c, LobbyMsgConnect);
    // Through a proxy the handshake sends the login once the connection to
    // the game server stands (and ends this task); until then the lobby hears
    // the connection is being made, as for a direct one.
    if (s.ConnectMode == 5) {
        s.SchedLogin.Count = 0;
        return;
    }
    if (Connected(c)) {
        s.LoginPending = true;
        PostLobbyMessage(c, LobbyMsgLeave);
        s.LoginFrame[protocol::frame_byte::EchoToken] = s.EchoToken[0];
        s.LoginFrame[protocol::frame_byte::EchoToken + 1] = s.EchoToken[1];
        SendLoginFrame(c);
        s.SchedWatch.Start();
        s.SchedLogin.On = false;
        TellPluginLink(c, true);
    }
    s.SchedLogin.Count = 0;
}

void SchedWatchTask(Context& c)
{
    CoreState& s = c.core;
    ProxyWatch(c); // a SOCKS5 handshake that runs
    if (Connected(c))
        return;
    // A login or reconnect frame sent on the lost connection has no answer
    // to wait for any more.
    s.LoginPending = false;
    TellPluginLink(c, false);
    if (!c.plat.lobby.FindWindow(s.LobbyTitle)) {
        c.plat.process.endNow();
        return;
    }
    if (s.ReconnectArmed) {
        c.game.InputEnabled = 0;
        s.SchedWatch.Stop();
        OpenReconnectWindow(c);
    }
    s.SchedWatch.Count = 0;
}

void TimerBong_Timer(Context& c)
{
    CoreState& s = c.core;
    // No tick inside a tick. The timer itself is not stopped and restarted
    // for that, which would cost two timer registrations every 50 ms.
    if (s.TickRunning)
        return;
    s.TickRunning = true;
    // However the tick ends, also by a failure thrown from one of its steps,
    // the next tick runs and the timer goes on.
    struct TickEnd {
        Context& c;
        ~TickEnd()
        {
            c.core.TickRunning = false;
            platform::Timer& timer = *c.MainForm->TimerBong;
            if (!timer.Enabled())
                timer.SetEnabled(true);
        }
    } tickEnd{c};

    for (SchedTask* t : s.SchedTasks())
        ++t->Count;
    ++c.game.SpeakTicks;

    for (const auto& step : s.Hooks.TickStart)
        step();

    if (s.SchedSend.On && s.SchedSend.Count >= kSendPeriod)
        SchedSendTask(c);
    if (s.SchedSend.Count >= kSendPeriod)
        s.SchedSend.Count = 0;

    if (s.SchedReceive.On && s.SchedReceive.Count >= kReceivePeriod)
        SchedReceiveTask(c);
    if (s.SchedReceive.Count >= kReceivePeriod)
        s.SchedReceive.Count = 0;

    if (s.SchedLogin.On && s.SchedLogin.Count >= kLoginPeriod && s.RecvRing.Waiting() == 0)
        SchedLoginTask(c);
    if (s.SchedLogin.Count >= kLoginPeriod)
        s.SchedLogin.Count = 0;
    LoginWatchTask(c);

    if (s.SchedBlink.On && s.SchedBlink.Count >= kBlinkPeriod)
        SchedBlink(c);
    if (s.SchedBlink.Count >= kBlinkPeriod)
        s.SchedBlink.Count = 0;
    SchedDecisionTask(c);
    if (s.SchedDecision.Count >= 20)
        s.SchedDecision.Count = 0;
    SchedReadyTask(c);
    if (s.SchedReady.Count >= 20)
        s.SchedReady.Count = 0;

    if (s.SchedWatch.On && s.SchedWatch.Count >= kWatchPeriod)
        SchedWatchTask(c);
    if (s.SchedWatch.Count >= kWatchPeriod)
        s.SchedWatch.Count = 0;

    SchedSpeech(c);
    for (const auto& step : s.Hooks.TickEnd)
        step();
    // The timer runs on after every tick, also when a step stopped it
    // (tickEnd, on the way out).
}

void HoldDispatch(Context& c, float seconds)
{
    const double ms = std::nearbyint(static_cast<double>(seconds) * 1000.0);
    if (!(ms > 0))
        return;
    CoreState& s = c.core;
    platform::Timer& timer = *c.MainForm->TimerBong;
    // The pause usually comes inside a tick, which holds the ticks back: they
    // run again meanwhile, and the timer and the tick are left as found.
    const bool ticking = timer.Enabled();
    const bool inTick = s.TickRunning;
    ++s.DispatchHolds;
    s.TickRunning = false;
    if (!ticking)
        timer.SetEnabled(true);
    platform::WaitUntil(c.plat.clock, platform::Deadline::InMs(c.plat.clock, static_cast<uint32_t>(std::min(ms, 60000.0))));
    --s.DispatchHolds;
    s.TickRunning = inTick;
    // A connect message of the lobby kept meanwhile keeps the timer on: the
    // end of the wait made the tick run, whose end acts on it.
    if (!ticking && !s.ConnectKept)
        timer.SetEnabled(false);
}

void TimerKeepAlive_Timer(Context& c)
{
    protocol::GameCmd cmd;
    cmd.Kind = protocol::CmdKeepAlive;
    cmd.Seat = c.game.Players[0].SeatBit;
    SendMsg(c, cmd);
}

} // namespace core
