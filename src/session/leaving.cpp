#include "session/leaving.h"

#include "session/context.h"
#include "session/session.h"
#include "session/table_reset.h"
#include "services/exchange_form.h"
#include "services/gm_form.h"
#include "services/impeach.h"
#include "services/item_bag.h"
#include "services/web_links.h"
#include "chat/emoticon_picker.h"
#include "chat/emoticons.h"
#include "chat/huifu_form.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "match/match.h"
#include "core/lobby.h"
#include "core/login_watch.h"
#include "core/proxy.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/lobby_link.h"
#include "platform/prop_plugin.h"
#include "platform/tcp_link.h"
#include "protocol/kinds.h"
#include "results/result_forms.h"
#include "rewards/treasure.h"
#include "table/reset.h"
#include "table/utilities.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/settings_form.h"
#include "window/sound.h"
#include "window/web_panels.h"

namespace session {

namespace {

bool Connected(Context& c) { return c.plat.tcp.State() == platform::TcpLink::Connected; }

// The lobby's 0x400 has come behind a connect message and waits to be
// handled: the lobby has taken that table back, so no connection is opened
// for it. The connect message is kept, and the 0x400 drops it.
bool LeaveNowWaits(Context& c) { return c.plat.lobby.Waiting(core::LobbyMsgIdle); }

// The table's reconnect ends: disarmed, and one running for a lost link
// stopped with its window. Every way back to the lobby does this before
// anything lets events run, so that no attempt opens a connection inside
// the leave.
void EndReconnect(Context& c)
{
    c.core.ReconnectArmed = false;
    core::UnloadReconnectWindow(c);
}

void CloseTableWindows(Context& c);

// The first steps of every way off a table (each way back to the lobby, and
// the lobby's 0x16 before its new table), before anything lets events run:
// the table counts as left, so that a window of it used at no table does
// nothing; its reconnect ends; the hand's sheet that waits on the prop
// plug-in's round is shown and archived (the reset empties the score window
// and the archive); every window beside the table window closes, the exit
// window unloaded, so that none is left open, or used, at no table; and
// what the table fetches ends: the web panels' pages stop and empty (a page
// of the table left makes no more requests, and one that finishes late
// shows nothing), and so does a match-info transfer.
void OffTable(Context& c)
{
    c.core.TableLeft = true;
    EndReconnect(c);
    rewards::ShowDueHandResult(c);
    if (c.frmExit.IfMade())
        core::UnloadExitWindow(c);
    CloseTableWindows(c);
    window::EmptyWebPanels(c);
    match::InitMatch(c);
}

void Leave(Context& c, bool tableDisplayToo)
{
    OffTable(c);
    if (Connected(c)) {
        c.core.SchedWatch.Stop();
        SendLeaveTable(c);
    }
    ResetForLobby(c, tableDisplayToo);
}

// The windows beside the table window that a fresh client does not show:
// each closes (the reconnect and exit windows end with their own steps).
void CloseTableWindows(Context& c)
{
    // A box that did not hold the table (the proxy's failure) goes with it.
    c.plat.dialogs.CloseBoxesNotWaitedFor();
    c.frmZhahu.HideIfMade();
    c.frmOtherExit.HideIfMade();
    results::HideResultWindows(c);
    c.Talk.HideIfMade();
    c.huifu.HideIfMade();
    c.frmBiaoqing.HideIfMade();
    c.Information.HideIfMade();
    for (platform::Form* w : {window::MadeSettingsWindow(c), window::MadeRuleWindow(c)})
        if (w)
            w->hide();
    services::ServicesState& sv = c.services;
    // The customer-service window closes by its own close step: a message
    // still waiting there for its echo is given up with it.
    if (sv.FrmGm && sv.FrmGmOpen)
        services::FrmGm_Form_Unload(c);
    for (QWidget* w : std::initializer_list<QWidget*>{sv.FrmGm, sv.Frmimpeach, sv.FrmVip, sv.exchangeFrm, sv.FrmGoods})
        if (w)
            w->hide();
}

// The client at a new table is the client a fresh start has there,
// whatever way and at whatever moment it left the old one (or not at all:
// the lobby's 0x16 to a seated client): nothing of the old table goes on
// or is kept. What the old table runs ends (its keep-alive, reconnect,
// shows, animations, emoticons and match-info transfer), its windows
// close, the seats, the hand's lists, the ranking's lines, the marquee's
// notices, the plug-in's part and the panels are emptied as the session
// reset empties them (the table window stays as it is), the table is
// cleared, and then every subsystem's state of the table is made new as a
// whole, with what a table starts with from the run, as at the start-up.
// The avatars, the system lines, the chat box, the background tune and the
// web panels start as at the start-up.
void ResetForNewTable(Context& c)
{
    window::MainForm& f = *c.MainForm;
    ++c.core.TableSerial;
    f.TimerKeepAlive->SetEnabled(false);
    OffTable(c);
    EndSeatChangeShow(c);
    window::StopPictureAnimation(c);
    // The emoticons beside the seats end with the table, whatever their
    // show's count says (the session reset stops that count): the cells
    // are empty and hidden, as a fresh client has them.
    chat::EmptyEmoticonCells(c);
    for (widgets::AniGifControl* cell : f.ucAni_BBQS)
        cell->hide();
    c.match.SortPrint.Cls(); // the ranking panel's lines go
    f.moveWord1->Clear();    // as do the old server's notices on the marquee
    ForgetTable(c, Minimise::No);
    ClearTableTiles(c);
    ResetTableDisplay(c);
    ResetPlayerState(c);
    // The avatars stand as at the start-up: a prop plug-in that drew the
    // seats hid them (a seat handed to a running plug-in hides its own
    // again), and one stopped by a failure draws them no more.
    for (int v = 0; v < 4; ++v) {
        f.Tou[v].SetVisible(true);
        f.Tou[v].Enabled = true;
    }
    // No hand tile lies under the pointer any more: the table's pointer
    // goes with the tiles' pointer kinds, which are made new below.
    f.pic1->unsetCursor();
    MakeTableStateNew(c);
    f.Sysmsg[0]->Clear();
    f.Sysmsg[1]->Clear();
    f.Sysmsg[0]->AddItem(QStringLiteral("正在连接服务器..."));
    // The chat box starts empty, as the new login reply leaves it.
    f.Chat->SetText(QString());
    window::StartTableTune(c);
}

// A new table of the lobby's connect message, directly or through the
// proxy: a new connection that logs in there.
void Connect(Context& c)
{
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    ResetForNewTable(c);
    s.LoginPending = true;
    if (s.ConnectMode == 0) {
        if (c.plat.tcp.State() != platform::TcpLink::Closed)
            c.plat.tcp.Close();
        c.plat.tcp.Connect(s.ServerHost, s.ServerPort);
        f.TimerBong->SetEnabled(true);
        s.SchedLogin.Start();
        core::StartLoginWatch(c);
    } else if (s.ConnectMode == 5) {
        core::ProxyConnect(c);
    }
    c.game.AnNiuPressed[2] = 0;
    window::LoadGifResource(c.game.PicIds.AnNiuPicIds[4], QStringLiteral("GIF"), f.AnNiu[2]);
    f.Time_Img.SetVisible(false);
    f.Number.SetVisible(false);
}

} // namespace

void OpenExitWindow(Context& c, bool hideResults)
{
    core::ExitForm& f = *c.frmExit;
    if (f.Visible()) {
        f.Hide();
        return;
    }
    core::SetExitWarning(c);
    if (hideResults)
        results::HideResultWindows(c);
    core::ShowInFront(f);
}

void Leaving(Context& c, const std::function<void()>& steps)
{
    core::CoreState& s = c.core;
    ++s.LeavesUnderWay;
    ++s.TableSerial;
    try {
        steps();
    } catch (...) {
        // A leave that failed acts on nothing kept for its end.
        if (--s.LeavesUnderWay == 0)
            s.ConnectKept = false;
        throw;
    }
    --s.LeavesUnderWay;
    ConnectIfKept(c, KeptAt::LeaveEnd);
}

void ConnectIfKept(Context& c, KeptAt at)
{
    const core::CoreState& s = c.core;
    if (!s.ConnectKept || TableBusy(c, at) || LeaveNowWaits(c))
        return;
    c.core.ConnectKept = false;
    Connect(c);
}

bool TableBusy(Context& c, KeptAt at)
{
    const core::CoreState& s = c.core;
    return s.LeavesUnderWay > 0 || c.plat.clock.WaitsUnderWay() > 0 || (s.TickRunning && at != KeptAt::TickEnd);
}

void AfterWaits(Context& c)
{
    const core::CoreState& s = c.core;
    if (s.ConnectKept && s.LeavesUnderWay == 0)
        c.MainForm->TimerBong->SetEnabled(true);
}

void TellLobbyLeft(Context& c, bool connectKeptBefore)
{
    // What the lobby sent during this way back is taken first, also what
    // came after its last wait let events run: a connect message among it
    // crossed the way back.
    c.plat.lobby.ReadArrived();
    core::BackToLobby(c);
    if (!connectKeptBefore)
        c.core.ConnectKept = false;
}

void ResetForLobby(Context& c, bool tableDisplayToo)
{
    Leaving(c, [&c, tableDisplayToo] {
        // Before the reset lets events run.
        OffTable(c);
        ResetSession(c);
        ResetPlayerState(c);
        if (tableDisplayToo)
            ResetTableDisplay(c);
    });
}

void frmExit_pbCloseMe_Click(Context& c)
{
    // At no table there is no table to leave: the window closes, and the
    // lobby hears nothing.
    if (c.core.TableLeft) {
        core::UnloadExitWindow(c);
        return;
    }
    const bool keptBefore = c.core.ConnectKept;
    Leaving(c, [&c, keptBefore] {
        GameState& g = c.game;
        OffTable(c);
        c.match.AppClosing = -1;
        if (c.prop.PropPluginState > 0) {
            // The plug-in's failure does not keep the player at the table.
            c.prop.Call([](platform::PropPlugin& plugin) { plugin.UpdataMyProp(false); },
                        state::PluginFailure::Contain);
            table::WaitSeconds(c.plat.clock, 0.25f);
        }
        SendLeaveTable(c);
        if (c.plat.tcp.State() == platform::TcpLink::Connected)
            c.core.SchedWatch.Stop();
        g.TableCleared = 0;
        ResetForLobby(c, true);
        TellLobbyLeft(c, keptBefore);
        if (g.PicAniRunning)
            window::StopPictureAnimation(c);
    });
}

void ShowOtherExit(Context& c, const QString& notice)
{
    core::ShowOtherExitWindow(c, notice);
    SendLeaveTable(c);
}

void frmOtherExit_imgOK_Click(Context& c)
{
    // At no table the notice's buttons only close it.
    if (c.core.TableLeft) {
        c.frmOtherExit.HideIfMade();
        return;
    }
    const bool keptBefore = c.core.ConnectKept;
    Leaving(c, [&c, keptBefore] {
        c.game.RoundNo = 0;
        c.game.TableCleared = 0;
        ResetForLobby(c, true);
        TellLobbyLeft(c, keptBefore);
    });
}

void frmOtherExit_imgCancel_Click(Context& c)
{
    if (c.core.TableLeft) {
        c.frmOtherExit.HideIfMade();
        return;
    }
    c.core.LeaveAfterHand = true;
    c.game.RoundNo = 0;
    c.frmOtherExit.HideIfMade();
}

bool MainWndProc(Context& c, uint32_t message, uint32_t, uint32_t)
{
    const QString& title = c.core.LobbyTitle;
    switch (message) {
    case core::LobbyMsgInGame:
        if (c.plat.lobby.FindWindow(title))
            core::PostLobbyMessage(c, c.game.InGame ? core::LobbyMsgInGame : core::LobbyMsgIdle);
        return true;
    case core::LobbyMsgLeave:
        if (!c.plat.lobby.FindWindow(title))
            return true;
        if (c.core.LoginPending) {
            core::PostLobbyMessage(c, core::LobbyMsgBusy);
        } else if (c.game.InGame) {
            core::PostLobbyMessage(c, core::LobbyMsgInGame);
        } else {
            // The lobby's later word holds: a connect kept meanwhile goes.
            c.core.ConnectKept = false;
            Leaving(c, [&c] {
                Leave(c, true);
                core::PostLobbyMessage(c, core::LobbyMsgIdle);
            });
        }
        return true;
    case core::LobbyMsgIdle:
        // The table display stays as it is (the window is minimised); the
        // seats' records are emptied for the next table.
        c.core.ConnectKept = false;
        Leaving(c, [&c] { Leave(c, false); });
        return true;
    case core::LobbyMsgConnect:
        // Kept while the table is busy (a leave, or a frame's handling
        // that lets events run), so that the new table is not built under
        // what the old one still does, and while a 0x400 of the lobby waits
        // behind it.
        if (TableBusy(c, KeptAt::Message) || LeaveNowWaits(c))
            c.core.ConnectKept = true;
        else
            Connect(c);
        return true;
    default:
        return false;
    }
}

} // namespace session
