// The client's standing with the server: the login reply (kind 18), the
// reconnect reply (kind 29), a server notice (kind 22) and the ready marks
// (kind 23).
#include "dispatch/arms.h"
#include "dispatch/frame_fault.h"

#include "dispatch/context.h"
#include "dispatch/hold_back.h"
#include "core/client_end.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/login_watch.h"
#include "core/reconnect.h"
#include "core/scheduler.h"
#include "session/session.h"
#include "dispatch/arm_helpers.h"
#include "dispatch/frame_fields.h"
#include "window/web_panels.h"
#include "match/match.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "rewards/jade.h"
#include "rewards/prop_calls.h"
#include "table/utilities.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "session/leaving.h"

namespace dispatch {
namespace {

// The game's web site, named in the welcome line of an accepted login.
const QString kGameWebSite = QStringLiteral("http://www.brannoch.example");

void ClearSystemBoxes(window::MainForm& f)
{
    f.Sysmsg[0]->Clear();
    f.Sysmsg[1]->Clear();
}

// A refused login: the lobby is told to connect again, and the client ends.
void RefuseLogin(Context& c, const QString& text)
{
    window::MainForm& f = *c.MainForm;
    core::PostLobbyMessage(c, core::LobbyMsgConnect);
    ClearSystemBoxes(f);
    f.Sysmsg[0]->AddItem(text);
    core::RestoreLobbyWindow(c);
    c.plat.process.endNow();
}

} // namespace

void OnLoginReply(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    const protocol::GameFrame& frame = s.RecvFrame;

    DisarmHoldBack(c);
    c.rewards.LeaveResetDue = 0;
    c.match.AppClosing = 0;
    s.KeepAliveHold = false;
    g.HandStartedFlag = 0;
    c.results.CumulativeAmounts.fill(0);
    f.TimerKeepAlive->SetEnabled(true);
    g.RoundNo = 0;
    g.HoverEnabled = -1;
    s.LoginPending = false;
    core::EndLoginWatchOnReply(c, protocol::MsgLoginReply);

    switch (msg.Data[3]) {
    case protocol::LoginAccepted: break;
    case protocol::LoginTableNotStarted: RefuseLogin(c, QStringLiteral("启动游戏失败，请重新在大厅就座后进入游戏！")); return;
    default: RefuseLogin(c, QStringLiteral("验证错误，请重新登陆游戏！")); return;
    }

    g.InputEnabled = -1;
    ClearSystemBoxes(f);
    f.Sysmsg[0]->AddItem(QStringLiteral("连接服务器成功！"));
    f.Sysmsg[1]->AddItem(QStringLiteral("欢迎进入Brannoch ") + kGameWebSite);
    c.chat.WhisperSeat = 0;
    c.chat.WhisperPrefix.clear();
    f.Chat->SetText(QString());
    match::InitMatch(c);
    f.Pic_matchDetail->hide();
    f.Pic_sortDetail->hide();
    f.ImgShowMatch.SetVisible(false);
    f.ImgShowSort.SetVisible(false);
    core::PostLobbyMessage(c, core::LobbyMsgLeave);
    g.TimeoutLimit = msg.Data[0];
    s.ReconnectArmed = true;
    g.CountdownStart = static_cast<int16_t>(msg.Data[1] & 0x0F);
    if (g.AutoPlay == -1)
        g.CountdownStart = 2;

    // The advertisement's address opens in a web panel, so only a web
    // address is taken as one.
    c.window.GameAdName = QString::fromLatin1(
        ByteChars(frame, protocol::login_reply_byte::AdName, protocol::login_reply_byte::AdName + 99));
    if (!c.window.GameAdName.isEmpty() && window::NavigateWebPanel(c, 1, c.window.GameAdName))
        c.window.GameAdFile = c.window.GameAdName + QStringLiteral(".gamead");
}

void OnReconnectReply(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    // The server has answered the reconnect frame: its watch ends. A
    // reconnect reply to a login answers nothing, and the watch runs on.
    core::EndLoginWatchOnReply(c, protocol::MsgReconnectReply);
    if (msg.Data[3] == 1) {
        // The client is back at its table: the reconnect ends, no login is
        // under way any more, and the lobby's 0x303 is answered as at the
        // table before the loss.
        core::UnloadReconnectWindow(c);
        // The proxy's failure told during the outage is over: its box goes.
        c.plat.dialogs.CloseBoxesNotWaitedFor();
        c.core.LoginPending = false;
        ClearSystemBoxes(f);
        f.Sysmsg[0]->AddItem(QStringLiteral("正在重连服务器，请等待...！"));
        g.InputEnabled = -1;
        c.core.QuickLeave = true;
        if (g.PicAniRunning)
            window::StopPictureAnimation(c);
        if (c.rewards.PropPluginState > 0)
            rewards::rec_state(c, 3, true, 0, kInFrame);
        return;
    }
    // Refused: the client ends after the box, and the plug-in stops once
    // the reconnect has ended.
    core::EndAfterBox(c, core::BoxEnds::Reconnect, QStringLiteral("重连服务器失败，退出后请重新入座！"), [&c] {
        if (c.rewards.PropPluginState > 0)
            rewards::ExitPropPlugin(c, 0, kInFrame);
    });
}

void OnServerNotice(Context& c, const protocol::GameCmd&)
{
    GameState& g = c.game;
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    EndHandsDecision(c);
    // The notice sends the player away from the table: a reconnect that
    // runs (the frame was read before a lost link) ends, so that no attempt
    // reaches the server, whose refusal would end the client with a box in
    // place of the notice.
    core::EndRunningReconnect(c);
    s.SchedWatch.Stop();
    s.SchedReady.Stop();
    g.InGame = 0;
    const uint32_t ownTable = s.TableSerial;
    table::SleepSeconds(c.plat.clock, 2.0f);
    // A table left meanwhile has nothing to be told any more.
    if (s.TableSerial != ownTable)
        return;
    const QString notice =
        GbkText(s.RecvFrame, protocol::server_notice_byte::Text, protocol::server_notice_byte::Text + 200);
    for (int v = 0; v < 4; ++v)
        f.Tou[v].ClearPicture();
    session::ShowOtherExit(c, notice);
    s.SchedReady.Stop();
    s.SchedWatch.Stop();
    g.InGame = 0;
    c.rewards.BuyDeferred = 0;
    s.LeaveAfterHand = true;
    g.TableCleared = 0;
}

void OnPlayerReady(Context& c, const protocol::GameCmd& msg)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    const QByteArray name = ByteChars(c.core.RecvFrame, protocol::frame_byte::Payload,
                                      protocol::frame_byte::Payload + protocol::kNameBytes - 1);
    if (msg.Data[3] == 1)
        for (int v = 0; v < 4; ++v)
            if (g.Players[static_cast<std::size_t>(v)].Name == name && !f.Nid[v].Caption.isEmpty()) {
                f.OK[v].SetVisible(true);
                f.OK[v].ZOrder(0);
            }
    ClearTableWhenAllReady(c);
}

} // namespace dispatch
