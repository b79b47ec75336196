#include "session/leaving.h"

#include "session/context.h"
#include "session/session.h"
#include "session/table_reset.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/login_watch.h"
#include "core/proxy.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "platform/lobby_link.h"
#include "platform/prop_plugin.h"
#include "platform/tcp_link.h"
#include "protocol/kinds.h"
#include "results/result_forms.h"
#include "rewards/bets.h"
#include "rewards/treasure.h"
#include "table/reset.h"
#include "table/utilities.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/settings_form.h"

namespace session {

namespace {

bool Connected(Context& c) { return c.plat.tcp.State() == platform::TcpLink::Connected; }

// The table's reconnect ends: disarmed, and one running for a lost link
// stopped with its window. Every way back to the lobby does this before
// anything lets events run, so that no attempt opens a connection inside
// the leave.
void EndReconnect(Context& c)
{
    c.core.ReconnectArmed = false;
    core::UnloadReconnectWindow(c);
}

void Leave(Context& c, bool tableDisplayToo)
{
    EndReconnect(c);
    rewards::ShowDueHandResult(c);
    if (Connected(c)) {
        c.core.SchedWatch.Stop();
        SendLeaveTable(c);
    }
    ResetForLobby(c, tableDisplayToo);
}

// The client at a new table is the client a fresh start has there,
// whatever way and at whatever moment it left the old one (or not at all:
// the lobby's 0x16 to a seated client): nothing of the old table goes on
// or is kept. Its tasks, countdowns, keep-alive and shows stop, its
// reconnect ends, its windows close, the seats and the hand's lists are
// emptied as the session reset empties them (the table window stays as it
// is), and the table is cleared whole: hands, held draws, discard rows,
// the last discard, melds, the wall, and the table's and the hand's own
// state. (The frames it queued or was sent go when the connection starts,
// which empties the rings.)
void ResetForNewTable(Context& c)
{
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    GameState& g = c.game;
    s.StopSchedTasks();
    core::EndLoginWatch(c);
    f.TimerKeepAlive->SetEnabled(false);
    s.KeepAliveHold = false;
    EndReconnect(c);
    if (c.frmExit.IfMade())
        core::UnloadExitWindow(c);
    c.frmZhahu.HideIfMade();
    g.ZhahuShown = 0;
    EndSeatChangeShow(c);
    window::StopPictureAnimation(c);
    ForgetTable(c, Minimise::No);
    rewards::EmptyBetBox(c);
    ClearTableTiles(c);
    ResetTableDisplay(c);
    ResetPlayerState(c);
    table::ResetTableState(c.Table);
    ForgetLastHandsChoices(c);
    // The game's flow as before a first seating, the turn and the hand as
    // no prompt has opened them yet.
    g.GameRunning = -1;
    g.StartBlocked = 0;
    g.NextGameReady = 0;
    g.SeatDrawArmed = 0;
    g.Countdown = 0;
    g.CountdownKindFlag = 0;
    g.TurnPhase = 0;
    g.OpSent = 0;
    g.OfferedOps.fill(0);
    g.AllowedOps = 0;
    g.SpeakShown = 0;
    g.SpeakIndex = 0;
    for (auto& row : g.LaidTileImages)
        row.fill(0);
    for (auto& rows : g.HandResult)
        rows.fill(0);
    for (auto& counts : g.SeenTileCounts)
        counts.fill(0);
}

void Connect(Context& c)
{
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    // A direct connection logs in; through a proxy the frame stays as the
    // last reconnect left it, and a reconnect frame goes back to its seat at
    // the table the client was at.
    if (s.ConnectMode == 0)
        s.LoginFrame[protocol::frame_byte::Kind] = protocol::CmdLogin;
    if (s.LoginFrame[protocol::frame_byte::Kind] == protocol::CmdLogin)
        ResetForNewTable(c);
    s.DirectConnection = true;
    s.LoginPending = true;
    // Nothing is written on the new connection yet.
    s.LoginFrameSent = 0;
    if (s.ConnectMode == 0) {
        core::ResetRings(c);
        if (c.plat.tcp.State() != platform::TcpLink::Closed)
            c.plat.tcp.Close();
        c.plat.tcp.Connect(s.ServerHost, s.ServerPort);
        f.TimerBong->SetEnabled(true);
        s.SchedLogin.Start();
        core::StartLoginWatch(c);
    } else if (s.ConnectMode == 5) {
        // A connection the lobby asks for anew: its failure is shown again.
        s.ProxyFailureShown = false;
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
    if (!s.ConnectKept || TableBusy(c, at))
        return;
    c.core.ConnectKept = false;
    Connect(c);
}

bool TableBusy(Context& c, KeptAt at)
{
    const core::CoreState& s = c.core;
    return s.LeavesUnderWay > 0 || s.DispatchHolds > 0 || (s.TickRunning && at != KeptAt::TickEnd);
}

void ResetForLobby(Context& c, bool tableDisplayToo)
{
    Leaving(c, [&c, tableDisplayToo] {
        // Before the reset lets events run.
        EndReconnect(c);
        // The hand's sheet that waits on the prop plug-in's round comes
        // first: the reset empties the score window and the archive.
        rewards::ShowDueHandResult(c);
        ResetSession(c);
        ResetPlayerState(c);
        if (tableDisplayToo)
            ResetTableDisplay(c);
    });
}

void frmExit_pbCloseMe_Click(Context& c)
{
    Leaving(c, [&c] {
        GameState& g = c.game;
        EndReconnect(c);
        rewards::ShowDueHandResult(c);
        if (platform::Form* rules = window::MadeRuleWindow(c); rules && rules->Visible())
            rules->Hide();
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
        core::UnloadExitWindow(c);
        core::BackToLobby(c);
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
    Leaving(c, [&c] {
        c.game.RoundNo = 0;
        c.game.TableCleared = 0;
        ResetForLobby(c, true);
        c.frmOtherExit.HideIfMade();
        core::BackToLobby(c);
    });
}

void frmOtherExit_imgCancel_Click(Context& c)
{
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
        // what the old one still does.
        if (TableBusy(c, KeptAt::Message))
            c.core.ConnectKept = true;
        else
            Connect(c);
        return true;
    default:
        return false;
    }
}

} // namespace session
