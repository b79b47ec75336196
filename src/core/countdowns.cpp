#include "core/countdowns.h"

#include "core/context.h"
#include "core/messages.h"
#include "core/reconnect.h"
#include "platform/clock.h"
#include "platform/tcp_link.h"
#include "protocol/kinds.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/sound.h"

namespace core {
namespace {

constexpr int32_t kGreen = 0xFF00;
constexpr int32_t kRed = 0xFF;

// The two lines of the wait for the next hand.
const QString kContinueLine = QStringLiteral("请点击【继续】按钮继续游戏！");
const QString kStartsSoonLine = QStringLiteral("游戏将在15秒内开始");

// A step is due once a second has passed since the last one, on the
// monotonic millisecond clock (cheap to read every tick, and unmoved by
// midnight or a change of the local time). A due step sets the mark.
bool StepDue(Context& c, const SchedTask& task, uint32_t& mark)
{
    if (!task.On || !c.game.InputEnabled)
        return false;
    const uint32_t now = c.plat.clock.timeGetTime();
    if (platform::ElapsedMs(mark, now) < 1000)
        return false;
    mark = now;
    return true;
}

void ShowCount(Context& c, bool redAtFive)
{
    window::MainForm& f = *c.MainForm;
    const int16_t n = c.game.Countdown;
    // The caption repaints the label when the number or its colour changed.
    f.Number.ForeColor = redAtFive && n <= 5 ? kRed : kGreen;
    f.Number.SetCaption(QString::number(n));
}

} // namespace

void HideCountdown(Context& c)
{
    c.MainForm->Time_Img.SetVisible(false);
    c.MainForm->Number.SetVisible(false);
}

bool ServerWordWaits(Context& c)
{
    return c.core.RecvRing.HasFrame() || c.plat.tcp.State() != platform::TcpLink::Connected ||
           ReconnectUnderWay(c) || !c.game.InputEnabled;
}

void SchedDecisionTask(Context& c)
{
    GameState& g = c.game;
    // The seat's own decision at its end waits for the server's word,
    // looked at again every tick.
    if (c.core.SchedDecision.On && g.Countdown <= 0 && g.CountdownKindFlag && g.TurnPhase < 2 && ServerWordWaits(c))
        return;
    if (!StepDue(c, c.core.SchedDecision, g.DecisionStepTick))
        return;
    if (g.Countdown > 0) {
        --g.Countdown;
        ShowCount(c, true);
        if (g.Countdown <= 5 && c.window.Sound.SoundOn == -1) {
            window::PlayWave(c, c.window.Sound.SoundFiles[window::SoundAlert], 0);
            window::SetWaveVolume(c, 3000);
        }
    } else if (!g.CountdownKindFlag) {
        HideCountdown(c);
        g.Countdown = g.CountdownStart;
        c.core.SchedDecision.On = false;
    } else if (g.TurnPhase < 2) {
        c.core.Hooks.CountdownEnded(Countdown::Decision);
    }
    c.core.SchedDecision.Count = 0;
}

void SendReady(Context& c)
{
    protocol::GameCmd cmd;
    cmd.Kind = protocol::CmdReady;
    cmd.Seat = c.game.Players[0].SeatBit;
    cmd.Data = {0, 0, 0, 1};
    SendMsg(c, cmd);
}

void ShowReadyPrompt(Context& c)
{
    window::MainForm& f = *c.MainForm;
    // At a table whose game cannot go on no ready countdown runs and the
    // start button leads back to the lobby: both lines say so instead of
    // promising another game.
    const bool leaving = c.core.LeaveAfterHand;
    f.Sysmsg[0]->Clear();
    f.Sysmsg[0]->AddItem(leaving ? QStringLiteral("请点击【继续】按钮返回游戏大厅！") : kContinueLine);
    c.game.AnNiuPressed[2] = 0;
    c.game.TableCleared = 0;
    f.Sysmsg[1]->Clear();
    f.Sysmsg[1]->AddItem(leaving ? QStringLiteral("本桌游戏无法继续，点击【继续】按钮返回游戏大厅")
                                 : kStartsSoonLine);
}

void EndReadyPrompt(Context& c)
{
    auto& box = c.MainForm->Sysmsg;
    for (platform::ListBox* b : box)
        for (int i = b->ListCount() - 1; i >= 0; --i)
            if (const QString line = b->List(i); line == kContinueLine || line == kStartsSoonLine)
                delete b->takeItem(i);
    // A line left in the lower box moves up, as the next line would fill
    // the upper one first.
    if (box[0]->ListCount() == 0 && box[1]->ListCount() > 0) {
        const QString line = box[1]->List(0);
        box[1]->Clear();
        box[0]->AddItem(line);
    }
}

void StartReadyCountdown(Context& c, int16_t seconds, table::ClockColour colour)
{
    if (c.game.WatchMode)
        return;
    c.core.SchedReady.Start();
    c.game.Countdown = seconds;
    table::ShowClock(*c.MainForm, seconds, colour);
}

void SchedReadyTask(Context& c)
{
    GameState& g = c.game;
    if (c.core.SchedReady.On && g.Countdown <= 0 && ServerWordWaits(c))
        return;
    if (!StepDue(c, c.core.SchedReady, g.ReadyStepTick))
        return;
    if (g.Countdown > 0) {
        --g.Countdown;
        ShowCount(c, true);
    } else {
        c.core.Hooks.CountdownEnded(Countdown::Ready);
    }
    c.core.SchedReady.Count = 0;
}

} // namespace core
