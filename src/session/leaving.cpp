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
#include "table/utilities.h"
#include "window/main_form.h"
#include "window/pictures.h"
#include "window/settings_form.h"

namespace session {

namespace {

bool Connected(Context& c) { return c.plat.tcp.State() == platform::TcpLink::Connected; }

void Leave(Context& c)
{
    if (Connected(c)) {
        c.core.SchedWatch.Stop();
        SendLeaveTable(c);
    }
    // The table is left: a reconnect armed by its login, or one already
    // running for a lost link, ends here (before the reset lets events run),
    // so the next connection starts with a login.
    c.core.ReconnectArmed = false;
    core::UnloadReconnectWindow(c);
    ResetSession(c);
}

void Connect(Context& c)
{
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    s.DirectConnection = true;
    s.LoginPending = true;
    if (s.ConnectMode == 0) {
        core::ResetRings(c);
        if (c.plat.tcp.State() != platform::TcpLink::Closed)
            c.plat.tcp.Close();
        c.plat.tcp.Connect(s.ServerHost, s.ServerPort);
        s.LoginFrame[protocol::frame_byte::Kind] = protocol::CmdLogin;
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

void frmExit_pbCloseMe_Click(Context& c)
{
    GameState& g = c.game;
    if (platform::Form* rules = window::MadeRuleWindow(c); rules && rules->Visible())
        rules->Hide();
    c.match.AppClosing = -1;
    if (c.prop.PropPluginState > 0) {
        // The plug-in's failure does not keep the player at the table.
        c.prop.Call([](platform::PropPlugin& plugin) { plugin.UpdataMyProp(false); }, state::PluginFailure::Contain);
        table::WaitSeconds(c.plat.clock, 0.25f);
    }
    SendLeaveTable(c);
    if (c.plat.tcp.State() == platform::TcpLink::Connected)
        c.core.SchedWatch.Stop();
    g.TableCleared = 0;
    ResetSession(c);
    ResetPlayerState(c);
    ResetTableDisplay(c);
    core::UnloadExitWindow(c);
    core::UnloadReconnectWindow(c);
    core::BackToLobby(c);
    if (g.PicAniRunning) {
        for (platform::PictureBox* p : c.MainForm->Picture_ani)
            p->hide();
        c.MainForm->Timer_ani->SetEnabled(false);
        c.MainForm->Timer_ani->Tag = QStringLiteral("0");
        g.PicAniRunning = 0;
    }
}

void ShowOtherExit(Context& c, const QString& notice)
{
    core::ShowOtherExitWindow(c, notice);
    SendLeaveTable(c);
}

void frmOtherExit_imgOK_Click(Context& c)
{
    c.game.RoundNo = 0;
    c.game.TableCleared = 0;
    ResetSession(c);
    ResetPlayerState(c);
    ResetTableDisplay(c);
    c.frmOtherExit.HideIfMade();
    core::BackToLobby(c);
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
            Leave(c);
            ResetTableDisplay(c);
            core::PostLobbyMessage(c, core::LobbyMsgIdle);
        }
        return true;
    case core::LobbyMsgIdle:
        Leave(c);
        return true;
    case core::LobbyMsgConnect:
        Connect(c);
        return true;
    default:
        return false;
    }
}

} // namespace session
