#include "session/session.h"

#include "session/context.h"
#include "session/leaving.h"
#include "chat/speak_box.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/login_watch.h"
#include "core/proxy.h"
#include "core/rings.h"
#include "core/user_info.h"
#include "results/hand_archive.h"
#include "results/result_forms.h"
#include "rewards/chip_panel.h"
#include "rewards/jade.h"
#include "services/gm_channel.h"
#include "platform/clock.h"
#include "platform/tcp_link.h"
#include "platform/wait.h"
#include "window/web_panels.h"
#include "protocol/frame.h"
#include "protocol/kinds.h"
#include "table/utilities.h"
#include "widgets/ani_gif_control.h"
#include "window/main_form.h"

namespace session {

namespace {

// How long the reset waits for the socket to leave the connected state, and
// how often it looks.
constexpr uint32_t kCloseWaitMs = 2000;
constexpr int kCloseWaitSliceMs = 10;

void StopTasks(Context& c)
{
    c.core.StopSchedTasks();
    c.chat.DBQS_flag = 0;
    c.chat.DBQS_Num = 0;
    c.chat.DBQ_click_time = 0;
    core::EndLoginWatch(c);
    core::EndProxyHandshake(c);
}

void LeaveTableSteps(Context& c)
{
    protocol::GameFrame frame{};
    frame[protocol::frame_byte::Kind] = protocol::CmdLeaveTable;
    frame[protocol::frame_byte::Seat] = c.game.Players[0].SeatBit;

    StopTasks(c);
    c.game.SpeakShown = 0;
    window::MainForm& f = *c.MainForm;
    f.TimerBong->SetEnabled(false);
    if (c.match.RoomMatchMode <= 1)
        f.TimerKeepAlive->SetEnabled(false);
    // A connection that has written no login or reconnect frame has no
    // table to leave: nothing goes out before the login, and the reset
    // closes it.
    if (c.plat.tcp.State() == platform::TcpLink::Connected && c.core.LoginFrameSent != 0)
        core::WriteFrame(c, frame);
    table::WaitSeconds(c.plat.clock, c.core.QuickLeave ? 0.8f : 0.4f);
    c.core.ReconnectArmed = false;
    EndSeatChangeShow(c);
    chat::UnloadSpeakBoxes(c);
}

void ResetSteps(Context& c)
{
    GameState& g = c.game;
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;

    g.InGame = 0;
    g.AnNiuPressed[2] = -1;
    g.RoundNo = 0;
    StopTasks(c);
    f.TimerBong->SetEnabled(false);
    f.TimerKeepAlive->SetEnabled(false);
    f.Sysmsg[0]->Clear();
    f.Sysmsg[1]->Clear();

    s.KeepAliveHold = false;
    c.plat.tcp.Close();
    s.LoginPending = false;
    // Let the close go through; a socket that never leaves the connected
    // state does not hold the reset for more than a few seconds.
    platform::Clock& clock = c.plat.clock;
    platform::WaitUntil(
        clock, platform::Deadline::InMs(clock, kCloseWaitMs),
        [&c] { return c.plat.tcp.State() != platform::TcpLink::Connected; }, kCloseWaitSliceMs);

    ForgetTable(c, Minimise::Yes);
}

} // namespace

void EndSeatChangeShow(Context& c)
{
    window::MainForm& f = *c.MainForm;
    f.LblShuffle.SetVisible(false);
    f.ImgShuffle.SetVisible(false);
    f.TimerShuffle->SetEnabled(false);
    c.window.ShuffleShowOn = 0;
    c.window.ShuffleLabelOn = 0;
    window::HideWebPanel(c, 2);
}

void ForgetTable(Context& c, Minimise minimise)
{
    GameState& g = c.game;
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;

    for (int v = 0; v < 4; ++v) {
        core::ClearSeat(c, v);
        g.Players[static_cast<std::size_t>(v)].SeatBit = 0;
    }
    if (c.prop.PropAniOn == -1)
        c.prop.PropAniOn = 0;
    // The names of the table left go, and the local player's record keeps
    // the account name the start-up gave it: the next table's seat names
    // find the player's own seat by that name.
    for (QByteArray& name : s.SeatNames)
        name.clear();
    g.Players[0].Name = s.UserName;

    for (int v = 0; v < 4; ++v) {
        f.OK[v].SetVisible(false);
        g.CapClass[static_cast<std::size_t>(v)] = 0;
    }
    results::ClearResultWindows(c);
    for (int i = 0; i < 3; ++i)
        f.Speak[i].SetVisible(false);
    f.Quoxa.SetPicture(f.quoxaImg.GetPicture());

    g.HoverEnabled = -1;
    if (chat::TalkForm* talk = c.Talk.IfMade())
        talk->Text1->Clear();
    g.SeatedCount = g.InGame = c.rewards.BuyDeferred = c.rewards.DeferredBuyOn = 0;
    c.rewards.DeferredBuy = 0;
    // A flush of the reward sequence under way must not send a ready command
    // after the table was left.
    c.rewards.FinishPending = 0;
    c.rewards.RewardStepTick = 0;
    f.ZQ_Image.SetVisible(false);
    f.imgPiZi[0].SetVisible(false);
    f.imgPiZi[1].SetVisible(false);
    // The wild streak's animation goes with the wild tile's panel (a
    // streak leaves it up as it ended).
    f.uc_lianLai->LoadAnimatedGIF_Array(QByteArray());
    f.uc_lianLai->SetVisible(false);
    f.img_lianLaiBack.SetVisible(false);
    g.TableCleared = 0;
    if (minimise == Minimise::Yes)
        f.showMinimized();
    g.TimeoutCount = 0;
    c.frmOtherExit.HideIfMade();

    results::DeleteHandArchive(c);
    chat::UnloadSpeakBoxes(c);

    services::InitUdpChannel(c);
    c.chat.BubblesAllowed = 0;
    if (c.prop.PropPluginState > 0)
        rewards::ExitPropPlugin(c, 0, state::PluginFailure::Contain);
    else if (c.rewards.Failed())
        rewards::PutAwayPropControls(c); // what a plug-in stopped by a failure left up
    // The hand end the plug-in was asked for goes with the table: the next
    // table's plug-in shows no result of this one.
    c.rewards.PropHandEndDue = 0;
    c.rewards.PropScoreInfoDue = 0;
    for (platform::Image* img : {&f.ImgShowMatch, &f.ImgShowSort}) {
        img->SetVisible(false);
        img->Enabled = false;
    }
    f.Pic_matchDetail->hide();
    f.Pic_sortDetail->hide();
    f.ImgOpenMatchBtn.SetVisible(false);
    f.ImgOpenMatchBtn.Enabled = false;
    rewards::InitChipPanel(c);
    f.lbl_matchtime.SetCaption(QString());
    f.lbl_matchtime.SetVisible(false);
    rewards::InitJadeTask(c);
}

// Both let events run: a connect message of the lobby meanwhile waits for
// their end.
void SendLeaveTable(Context& c)
{
    Leaving(c, [&c] { LeaveTableSteps(c); });
}

void ResetSession(Context& c)
{
    Leaving(c, [&c] { ResetSteps(c); });
}

} // namespace session
