/*
 * Carries out F1, the boss key: hides whichever table side windows a handler's F1Steps names,
 * passes F1 to the prop plug-in when asked, then minimises the table and lobby windows. TableF1
 * applies the table's steps, then resets the key latch and refocuses chat.
 */
#include "session/boss_key.h"

#include "session/context.h"
#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "platform/prop_plugin.h"
#include "results/result_forms.h"
#include "window/key_codes.h"
#include "window/main_form.h"
#include "window/settings_form.h"

namespace session {

namespace {

void Hide(QWidget* w)
{
    // A window never made (null) or already hidden is left alone.
    if (w && !w->isHidden())
        w->hide();
}

} // namespace

void BossKey(Context& c, const F1Steps& steps)
{
    GameState& g = c.game;
    // While this is nonzero, DecisionTimedOut counts no more time-outs.
    g.F1Minimized = -1;
    Hide(c.Information.IfMade());
    Hide(c.Talk.IfMade());
    if (steps.quickPhrases)
        Hide(c.huifu.IfMade());
    if (steps.sideWindows) {
        Hide(window::MadeSettingsWindow(c));
        if (steps.unloadExit && c.frmExit.IfMade())
            c.frmExit->Unload();
        else
            Hide(c.frmExit.IfMade());
        Hide(c.Hero.IfMade());
        Hide(c.Score.IfMade());
        Hide(window::MadeRuleWindow(c));
        if (steps.emoticons)
            Hide(c.frmBiaoqing.IfMade());
        // DecisionTimedOut resets Countdown to this value, so later countdowns start at zero.
        g.CountdownStart = 0;
    }
    // The plug-in's failure does not stop the key.
    if (steps.plugin)
        c.prop.Call([](platform::PropPlugin& plugin) { plugin.SetKeyDown(window::kKeyF1); },
                    state::PluginFailure::Contain);
    c.MainForm->showMinimized();
    core::MinimizeLobbyWindow(c);
}

void TableF1(Context& c)
{
    BossKey(c, kTableF1);
    c.window.KeyLatch = {0, 0};
    c.MainForm->Chat->setFocus();
}

} // namespace session
