#include "session/countdown_ends.h"

#include "session/boss_key.h"
#include "session/context.h"
#include "session/table_reset.h"
#include "autoplay/autoplay.h"
#include "core/countdowns.h"
#include "platform/prop_plugin.h"
#include "rewards/bets.h"
#include "window/key_codes.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/seat_change.h"

namespace session {

void DecisionTimedOut(Context& c)
{
    GameState& g = c.game;
    g.TurnPhase = 3;
    if (!g.F1Minimized) {
        ++g.TimeoutCount;
        if (g.TimeoutLimit > 0 && g.TimeoutCount >= g.TimeoutLimit) {
            // The plug-in hears F1 first (a failure inside it stops there),
            // then the table's own boss key runs as if the player had
            // pressed it.
            c.prop.Call([](platform::PropPlugin& plugin) { plugin.SetKeyDown(window::kKeyF1); },
                        state::PluginFailure::Contain);
            TableF1(c);
        }
    }
    if (g.ZhahuShown) {
        c.frmZhahu.HideIfMade();
        g.ZhahuShown = 0;
    }
    core::HideCountdown(c);
    g.Countdown = g.CountdownStart;
    c.core.SchedDecision.On = false;
    if (g.AutoPlay)
        autoplay::AutoPlayStep(c);
    else
        autoplay::TimeoutAction(c);
}

void ReadyCountdownEnded(Context& c)
{
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    core::HideCountdown(c);
    if (!g.TableCleared) {
        EndStartButtonWait(c);
        ClearTable(c);
    }
    rewards::RefreshChipBoxAtReady(c);
    core::SendReady(c);
    window::StartDueSeatChangeShow(c);
    f.cmdImpeach.SetVisible(false);
    f.cmdImpeach.Enabled = false;
    c.core.SchedReady.On = false;
}

void NextHandStarts(Context& c)
{
    GameState& g = c.game;
    g.HandUnderWay = -1;
    if (c.core.SchedReady.On) {
        c.core.SchedReady.Stop();
        core::HideCountdown(c);
    }
    core::EndReadyPrompt(c);
    // The start button's wait is over: pressed now it would ready for the
    // hand under way and clear its table.
    if (!g.WatchMode && !g.AnNiuPressed[2])
        EndStartButtonWait(c);
    // The last hand's table, when neither a ready nor the other seats'
    // marks cleared it (the server dealt first), goes as the ready clears it.
    if (g.LastHandOnTable)
        ClearTable(c);
    // The start button's reward sequence, if it still runs, sends no ready:
    // the server did not wait for it, after a hand (继续) or before the
    // first one (开始).
    c.rewards.FinishReadyDue = 0;
}

} // namespace session
